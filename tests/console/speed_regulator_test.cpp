// Speed measurement, the regulation of DelayCount, the pace a DelayCount stands
// for, and the throttle handle's geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "console/pacer.h"
#include "console/speed_regulator.h"
#include "console/throttle.h"

namespace kelvane {
namespace {

TEST(SpeedMeasurement, CountsRealMachineSecondsPerSecond) {
    struct tCase {
        int32_t Cycles;
        double Seconds;
        int32_t Speed;
    };
    const tCase cases[] = {
        {1769912, 1.0, 1}, {8849558, 1.0, 5}, {0, 1.0, 0},
        {1769912 / 2, 0.25, 2},  // 0.5 s of machine time in 0.25 s
    };
    for (const auto& c : cases) {
        int32_t speed = -1;
        ASSERT_TRUE(tSpeedRegulator::MeasureSpeed(c.Cycles, c.Seconds, speed)) << c.Cycles;
        EXPECT_EQ(speed, c.Speed) << c.Cycles << " cycles in " << c.Seconds << " s";
    }
    // Halves round to even.
    const std::pair<double, int32_t> halves[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {4.5, 4}};
    for (auto [half, even] : halves) {
        const int32_t cycles = 4000000;
        int32_t speed = -1;
        ASSERT_TRUE(tSpeedRegulator::MeasureSpeed(cycles, cycles * SecondsPerCycle / half, speed));
        EXPECT_EQ(speed, even) << half;
    }
    int32_t speed = 7;
    EXPECT_FALSE(tSpeedRegulator::MeasureSpeed(1000, 0.0, speed));
    EXPECT_FALSE(tSpeedRegulator::MeasureSpeed(2000000000, 1e-12, speed));
    EXPECT_EQ(speed, 7);
}

class Regulator : public ::testing::Test {
protected:
    Regulator() : Speed(Control) {}

    // One regulation step with the given cycles counted over the given seconds.
    tSpeedRegulator::tStepResult Tick(int32_t cycles, double seconds, int refreshIndex = 1) {
        Control.CycleCount = cycles;
        Now += seconds;
        return Speed.Step(refreshIndex, Now);
    }
    static int32_t CyclesFor(double speed, double seconds) {
        return static_cast<int32_t>(speed * seconds / SecondsPerCycle);
    }

    tRunControl Control;
    tSpeedRegulator Speed;
    double Now = 100.0;
};

TEST_F(Regulator, ShowsZeroOnceAWholeDisplayIntervalRanNothing) {
    Tick(0, 0, 0);
    Tick(CyclesFor(5, 0.064), 0.064, 64);
    ASSERT_EQ(Speed.MeasuredSpeed, 5);
    // Halted, or held by a dialog: no cycles any more.
    for (int tick = 65; tick < 128; ++tick) EXPECT_FALSE(Tick(0, 0.001, tick).ShowSpeed);
    const auto step = Tick(0, 0.001, 128);
    EXPECT_TRUE(step.ShowSpeed);
    EXPECT_EQ(Speed.MeasuredSpeed, 0);
    EXPECT_EQ(Speed.PeakSpeed, 5);

    // An interval in which the machine ran for a while is measured as before.
    Tick(CyclesFor(3, 0.064), 0.010, 130);
    Now += 0.054;
    Speed.Step(192, Now);
    EXPECT_EQ(Speed.MeasuredSpeed, 3);
}

TEST_F(Regulator, MeasuresOnlyEvery64thTickUnlessRegulating) {
    Speed.LastMeasureTime = Now;
    Speed.TargetSpeed = 100; // beyond the peak: nothing to regulate
    auto step = Tick(CyclesFor(50, 0.001), 0.001, 5);
    EXPECT_FALSE(step.Measured);
    EXPECT_EQ(Control.CycleCount, CyclesFor(50, 0.001)); // kept for the next measurement
    step = Tick(CyclesFor(50, 0.002) , 0.001, 64);       // 2 ms in all
    EXPECT_TRUE(step.Measured);
    EXPECT_TRUE(step.ShowSpeed);
    EXPECT_EQ(Speed.MeasuredSpeed, 50);
    EXPECT_EQ(Speed.PeakSpeed, 50);
    EXPECT_EQ(Control.CycleCount, 0);
    EXPECT_DOUBLE_EQ(Speed.LastMeasureTime, Now);

    Speed.TargetSpeed = 20; // reachable and different: every tick measures
    step = Tick(CyclesFor(40, 0.001), 0.001, 65);
    EXPECT_TRUE(step.Measured);
    EXPECT_FALSE(step.ShowSpeed);
    EXPECT_EQ(Speed.MeasuredSpeed, 40);
}

TEST_F(Regulator, IdleTicksRestartTheInterval) {
    // While the debugger holds the machine nothing is counted; the first
    // measurement afterwards covers only the time since it resumed.
    Speed.LastMeasureTime = Now;
    for (int i = 0; i < 100; ++i) Tick(0, 0.001, 64);
    EXPECT_DOUBLE_EQ(Speed.LastMeasureTime, Now);
    Tick(CyclesFor(3, 0.001), 0.001, 64);
    EXPECT_EQ(Speed.MeasuredSpeed, 3);
}

TEST_F(Regulator, AppliesTheFirstRuleThatFits) {
    struct tCase {
        const char* Name;
        int32_t Target, Peak, Delay;
        double Speed;
        int32_t DelayAfter;
        int RefreshIndex = 64;
    };
    const tCase cases[] = {
        {"target beyond every measurement: flat out", 200, 150, 7, 120, 0},
        {"too slow: one delay less", 50, 150, 7, 40, 6},
        {"too slow without delay: nothing to take away", 50, 150, 0, 40, 0},
        {"too fast: one delay more", 50, 150, 7, 60, 8},
        {"on target: unchanged", 50, 150, 7, 50, 7},
        {"regulation off", 0, 150, 7, 60, 7},
        // A target equal to the peak is within reach: it is regulated toward, on
        // every tick, and never by running flat out.
        {"target at the peak, too slow: one delay less", 150, 150, 7, 120, 6},
        {"target at the peak between display ticks", 150, 150, 7, 120, 6, 65},
    };
    for (const auto& c : cases) {
        Speed.TargetSpeed = c.Target;
        Speed.PeakSpeed = c.Peak;
        Speed.MeasuredSpeed = -1;
        Control.DelayCount = c.Delay;
        Speed.LastMeasureTime = Now;
        Tick(CyclesFor(c.Speed, 0.001), 0.001, c.RefreshIndex);
        EXPECT_EQ(Control.DelayCount, c.DelayAfter) << c.Name;
    }
}

TEST_F(Regulator, PeakNeverDecreases) {
    Speed.LastMeasureTime = Now;
    Tick(CyclesFor(80, 0.01), 0.01, 64);
    Tick(CyclesFor(30, 0.01), 0.01, 128);
    EXPECT_EQ(Speed.MeasuredSpeed, 30);
    EXPECT_EQ(Speed.PeakSpeed, 80);
}

TEST(Pacer, TheLadderHoldsEveryWholeSpeedOfTheScale) {
    // Each step slows the machine; every target 1..100 has a DelayCount of its own.
    EXPECT_EQ(tPacer::PaceFor(0), 0); // flat out
    for (int32_t d = 1; d < 200; ++d) EXPECT_GT(tPacer::PaceFor(d), tPacer::PaceFor(d + 1)) << d;
    for (int target = 1; target <= 100; ++target) {
        bool found = false;
        for (int32_t d = 1; d <= 200 && !found; ++d) found = tPacer::PaceFor(d) == target;
        EXPECT_TRUE(found) << target;
    }
    EXPECT_GT(tPacer::PaceFor(1), 100); // room above the top of the scale
}

TEST(Pacer, ReportsHowFarAheadOfItsPaceTheMachineRuns) {
    tPacer pacer;
    const int32_t at2x = 109; // pace 2x
    ASSERT_EQ(tPacer::PaceFor(at2x), 2);
    double now = 10.0;
    EXPECT_EQ(pacer.Account(0, at2x, now), 0);
    // 0.01 s of machine time at 2x is due after 0.005 s.
    const auto cycles = static_cast<int64_t>(0.01 / SecondsPerCycle);
    EXPECT_NEAR(pacer.Account(cycles, at2x, now + 0.001), 0.004, 1e-6);
    // Waited: on pace again.
    EXPECT_EQ(pacer.Account(0, at2x, now + 0.006), 0);
    // Far behind (the host was busy): the debt is forgiven beyond MaxLag.
    now += 1.0;
    EXPECT_EQ(pacer.Account(cycles, at2x, now), 0);
    EXPECT_NEAR(pacer.Account(6 * cycles, at2x, now), 0.03 - tPacer::MaxLag, 1e-6);
    // Flat out never waits.
    EXPECT_EQ(pacer.Account(100 * cycles, 0, now), 0);
}

TEST(Throttle, StandardScaleSpansOneToOneHundred) {
    tThrottleGeometry scale;
    scale.ScaleWidth = 491; // the scale at the standard window width
    EXPECT_EQ(scale.ThrottleToSpeed(scale.DragHandleLeft(-500)), 1);
    EXPECT_EQ(scale.ThrottleToSpeed(scale.DragHandleLeft(5000)), 100);
    EXPECT_EQ(scale.DragHandleLeft(-500), 86 - 3);
    EXPECT_EQ(scale.DragHandleLeft(5000), 86 + 491 - 3 - 1);
    for (int speed = 1; speed <= 100; ++speed)
        EXPECT_EQ(scale.ThrottleToSpeed(scale.HandleLeftForSpeed(speed)), speed) << speed;
}

TEST(Throttle, DraggingSnapsToSpeedSteps) {
    tThrottleGeometry scale;
    scale.ScaleWidth = 491;
    const double step = 491.0 / 99;
    for (int x = 90; x < 570; x += 7) {
        const int snapped = scale.SnapToStep(x);
        const double k = (snapped - 86) / step;
        EXPECT_NEAR(k, std::round(k), 0.5 / step + 1e-9) << x; // on a step
        EXPECT_LE(std::abs(snapped - x), step / 2 + 1) << x;     // the nearest one
    }
    // A drag to the middle of the scale stands for the speed under the mouse.
    const int middle = 86 + static_cast<int>(49 * step);
    EXPECT_EQ(scale.ThrottleToSpeed(scale.DragHandleLeft(middle)), 50);
}

} // namespace
} // namespace kelvane
