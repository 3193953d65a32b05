/*
 * Emulates the controller as a state machine on emulated time. Each register access, select or
 * Advance first runs Step for every event whose EventTime has passed, so a command's phases happen
 * at the cycle the chip would reach them. StartCommand and StartTypeOne set Phase and EventTime.
 * Step moves from phase to phase, passing bytes between Buffer and the data register under DRQ.
 * Finish schedules the last step, which drops Busy and raises INTRQ. Sector timing comes from each
 * ID's byte position on the track, measured against the rotation angle, which is the cycle modulo
 * RevolutionCycles.
 */
#include "disk/fd1771.h"

#include <algorithm>

#include "disk/crc16.h"

namespace kelvane {

using namespace fdc;

namespace {

// Indexed by the command's two low bits, the step-rate field.
constexpr uint64_t StepRates[4] = {12 * MillisecondCycles, 12 * MillisecondCycles, 20 * MillisecondCycles,
                                   40 * MillisecondCycles};
constexpr int HighestTrack = 95;
// 354816 / 113 gives 3139 whole byte times per revolution. This caps a read track and ends a write
// track.
constexpr size_t TrackByteTimes = RevolutionCycles / ByteCycles;
// Byte times from the end of an ID field to the first data byte: gap 2, sync, data mark.
constexpr uint64_t IdToData = 11 + 6 + 1;

// The data mark's bits in the status, as the chip reports them: FB 00, FA 20, F9 40, F8 60.
uint8_t MarkBits(uint8_t mark) { return static_cast<uint8_t>(((0xFB - mark) & 3) << 5); }

// Rounds up to a revolution boundary: 0 stays 0, 1 becomes 354816, and 354816 stays put. A command
// that starts exactly at the index does not wait a full turn.
uint64_t NextIndex(uint64_t from) { return (from + RevolutionCycles - 1) / RevolutionCycles * RevolutionCycles; }

// Write sector (A0h-BFh) and write track (F0h-FFh) are the commands refused on a write-protected
// image.
bool IsWriteCommand(uint8_t command) { return (command & 0xE0) == 0xA0 || (command & 0xF0) == 0xF0; }

} // namespace

const tDrive* tFd1771::SelectedDrive(uint64_t now) const {
    if (now >= MotorOff) return nullptr; // the one-shot has run out: the latch is clear
    // With several latch bits set, the lowest-numbered drive wins.
    for (int d = 0; d < DriveCount; ++d)
        if (SelectLatch & (1 << d)) return &Drives[d];
    return nullptr;
}

tDrive* tFd1771::SelectedDrive(uint64_t now) {
    return const_cast<tDrive*>(static_cast<const tFd1771*>(this)->SelectedDrive(now));
}

bool tFd1771::Ready(uint64_t now) const {
    const tDrive* drive = SelectedDrive(now);
    return drive && drive->Image;
}

tFd1771View tFd1771::View(uint64_t now) const {
    tFd1771View view;
    // The status is taken at Now, the last cycle worked out, so it agrees with the registers
    // shown; only MotorOn is evaluated at the caller's now.
    view.Status = StatusValue(Now);
    view.Track = TrackReg;
    view.Sector = SectorReg;
    view.Data = DataReg;
    view.Command = Command;
    view.Busy = Busy;
    view.Drq = Drq;
    view.Intrq = Intrq;
    view.MotorOn = now < MotorOff;
    for (int d = 0; d < DriveCount && view.Selected < 0; ++d)
        if (SelectLatch & (1 << d)) view.Selected = d;
    return view;
}

void tFd1771::Select(uint8_t drives, uint64_t now) {
    // Events due before the latch changes run with the old selection.
    Advance(now);
    SelectLatch = drives & 0x0F;
    // Every select write retriggers the one-shot, whatever the value written.
    MotorOff = now + MotorCycles;
}

void tFd1771::Reset() {
    // The heads, StepDirection and MotorOff are not touched. Clearing the latch still leaves no
    // drive selected.
    Command = TrackReg = SectorReg = DataReg = StatusBits = 0;
    Type = 1;
    Busy = Drq = Intrq = HeadIsLoaded = false;
    Phase = tPhase::Idle;
    InterruptConditions = 0;
    SelectLatch = 0;
    Active = nullptr;
}

uint8_t tFd1771::Read(int reg, uint64_t now) {
    // Due events run first, so the value read reflects everything up to now.
    Advance(now);
    switch (reg & 3) {
    case 0: {
        const uint8_t value = StatusValue(now);
        // Reading status clears INTRQ, and reading data clears DRQ; both happen after the
        // catch-up.
        Intrq = false;
        return value;
    }
    case 1: return TrackReg;
    case 2: return SectorReg;
    default: Drq = false; return DataReg;
    }
}

void tFd1771::Write(int reg, uint8_t value, uint64_t now) {
    Advance(now);
    switch (reg & 3) {
    case 0:
        // Force interrupt (D0h-DFh) is taken even while busy.
        if ((value & 0xF0) == 0xD0) ForceInterrupt(value, now);
        else if (!Busy) StartCommand(value, now); // the chip ignores commands while busy
        break;
    case 1: TrackReg = value; break;
    case 2: SectorReg = value; break;
    default: DataReg = value; Drq = false; break;
    }
}

uint8_t tFd1771::StatusValue(uint64_t now) const {
    const bool ready = Ready(now);
    uint8_t value = ready ? 0 : NotReady;
    if (Type == 1) {
        value |= StatusBits & (SeekError | CrcError);
        const tDrive* drive = SelectedDrive(now);
        if (drive && drive->Image && drive->Image->WriteProtected()) value |= WriteProtect;
        if (ready && HeadIsLoaded) value |= HeadLoaded;
        // Track zero follows the physical head, not the track register, and needs a selected drive
        // but no disk.
        if (drive && drive->Head == 0) value |= TrackZero;
        if (ready && now % RevolutionCycles < IndexPulseCycles) value |= IndexPulse;
    } else {
        value |= StatusBits & 0x7C;
        if (Drq) value |= fdc::Drq;
    }
    if (Busy) value |= fdc::Busy;
    return value;
}

void tFd1771::StartCommand(uint8_t command, uint64_t now) {
    Command = command;
    Intrq = Drq = false;
    Busy = true;
    StatusBits = 0;
    // The drive is bound here for the whole command. A later select changes readiness but not the
    // drive the command uses.
    Active = SelectedDrive(now);
    if (!(command & 0x80)) return StartTypeOne(command, now);
    Type = (command & 0xC0) == 0x80 ? 2 : 3;
    HeadIsLoaded = true;
    const uint64_t start = now + CommandStartCycles;
    // Type II and III do nothing on a drive that is not ready; not ready shows live.
    if (!Active || !Active->Image) return Finish(start, 0);
    if (IsWriteCommand(command) && Active->Image->WriteProtected()) return Finish(start, WriteProtect);
    // The E flag (bit 2) adds 17740 cycles of head-load delay before the search or the wait for
    // the index.
    const uint64_t settled = start + ((command & 0x04) ? HeadLoadCycles : 0);
    // The low two bits pick the data mark to write: 0 gives FBh and 3 gives F8h.
    WriteMark = static_cast<uint8_t>(0xFB - (command & 3));
    switch (command & 0xF0) {
    case 0xE0: // read track: from the next index hole
        Phase = tPhase::TrackStart;
        EventTime = NextIndex(settled);
        break;
    case 0xF0: // write track: the first byte must come within three byte times
        Drq = true;
        Phase = tPhase::FormatFirst;
        // Timed from now rather than from settled, so the head-load delay does not lengthen the
        // window for the first byte.
        EventTime = now + 3 * ByteCycles;
        break;
    default: StartSearch(settled); break;
    }
}

// The head movement and the track register change happen at once. Only Busy's end and INTRQ wait
// for EventTime.
void tFd1771::StartTypeOne(uint8_t command, uint64_t now) {
    Type = 1;
    HeadIsLoaded = (command & 0x08) != 0;
    tDrive* drive = Active;
    auto move = [&](int direction, int steps) {
        // The head stays within tracks 0 to 95, however many steps are asked for.
        if (drive) drive->Head = std::clamp(drive->Head + direction * steps, 0, HighestTrack);
    };
    int steps = 1;
    bool seekError = false;
    switch (command & 0xF0) {
    case 0x00: // restore: without a drive to show track 0, it gives up after 255 steps
        // With a drive the step count is its head position: a head on 17 costs 17 step times.
        steps = drive ? drive->Head : 255;
        move(-1, steps);
        if (drive) TrackReg = 0;
        else seekError = true;
        break;
    case 0x10: { // seek to the data register's track
        const int direction = DataReg >= TrackReg ? 1 : -1;
        // Example: track register 5 and data register 2 give direction -1 and 3 steps.
        // StepDirection is updated only when there is at least one step.
        steps = std::abs(int(DataReg) - int(TrackReg));
        if (steps) StepDirection = direction;
        move(direction, steps);
        TrackReg = DataReg;
        break;
    }
    default: { // step (last direction), step in, step out
        // Bits 0x60 choose the direction: 0x40 steps in (+1), 0x60 steps out (-1), and 0x20
        // repeats the last direction. The track register follows only when the update bit 0x10 is
        // set.
        const int direction = (command & 0x60) == 0x40 ? 1 : (command & 0x60) == 0x60 ? -1 : StepDirection;
        StepDirection = direction;
        move(direction, 1);
        if (command & 0x10) TrackReg = static_cast<uint8_t>(TrackReg + direction);
        break;
    }
    }
    // Example: a seek of 3 steps at rate 2 is done at now + 40 + 3 × 35480 = now + 106480.
    uint64_t done = now + CommandStartCycles + uint64_t(steps) * StepRates[command & 3];
    if ((command & 0x04) && !seekError) { // verify: an ID of the track register's track on the new track
        HeadIsLoaded = true;
        done += SettleCycles;
        tSectorId id;
        uint64_t arrives = 0;
        bool badCrc = false;
        // Readiness is checked at the end time, so a motor one-shot that has run out by then fails
        // the verify. On success the command ends when the matching ID has passed.
        if (Ready(done) && FindId(done, tMatch::Track, id, arrives, badCrc)) {
            done = arrives;
        } else {
            seekError = true;
            StatusBits |= badCrc ? CrcError : 0;
            done += 2 * RevolutionCycles;
        }
    }
    StatusBits |= seekError ? SeekError : 0;
    Phase = tPhase::TypeOneEnd;
    EventTime = done;
}

// Picks the matching ID with the least wait from the current angle; an ID exactly under the head
// waits 0. Only side 0 is searched. The ID is taken to have passed 7 byte times after its
// position.
bool tFd1771::FindId(uint64_t from, tMatch match, tSectorId& found, uint64_t& arrives, bool& badCrc) const {
    badCrc = false;
    if (!Active || !Active->Image) return false;
    uint64_t best = Never;
    const uint64_t angle = from % RevolutionCycles;
    for (const tSectorId& id : Active->Image->Ids(Active->Head, 0)) {
        if (id.DoubleDensity) continue; // an FM controller cannot see an MFM ID
        if (match == tMatch::Sector && (id.Track != TrackReg || id.Sector != SectorReg)) continue;
        if (match == tMatch::Track && id.Track != TrackReg) continue;
        // A read address (Any) still accepts an ID with a bad CRC. The other searches skip it and
        // only note it in badCrc.
        if (id.IdCrcError && match != tMatch::Any) {
            badCrc = true;
            continue;
        }
        // Example: position 100 lies at 11300 cycles. From angle 20000 the wait is (11300 + 354816
        // - 20000) % 354816 = 346116, nearly a full turn.
        const uint64_t at = uint64_t(id.Position) * ByteCycles % RevolutionCycles;
        const uint64_t wait = (at + RevolutionCycles - angle) % RevolutionCycles;
        if (wait < best) {
            best = wait;
            found = id;
        }
    }
    // Every wait is below RevolutionCycles, so best stays Never only when nothing matched.
    if (best == Never) return false;
    arrives = from + best + 7 * ByteCycles;
    return true;
}

void tFd1771::StartSearch(uint64_t from) {
    Phase = tPhase::Search;
    // Read address (C0h) takes any ID; read and write sector need the track and sector registers
    // to match.
    const tMatch match = (Command & 0xF0) == 0xC0 ? tMatch::Any : tMatch::Sector;
    uint64_t arrives = 0;
    SearchFound = FindId(from, match, CurrentId, arrives, SearchBadCrc);
    // Not found: the chip gives up after two revolutions.
    EventTime = SearchFound ? arrives : from + 2 * RevolutionCycles;
}

uint16_t tFd1771::TransferSize(const tSectorId& id) const {
    // Bit 3 selects the IBM size table; otherwise the length is 16 × N, for example SizeCode 16
    // gives 256.
    if (Command & 0x08) return IbmSectorSize(id.SizeCode);
    // A SizeCode of 0 gives 4096.
    return static_cast<uint16_t>(id.SizeCode ? 16 * id.SizeCode : 4096); // non-IBM lengths, 16 x N
}

void tFd1771::Deliver(uint8_t value) {
    // DRQ still set means the previous byte was never read before this one replaced it.
    if (Drq) StatusBits |= LostData; // the last byte was not taken: it is gone
    DataReg = value;
    Drq = true;
}

uint8_t tFd1771::Consume() {
    // Writing the data register clears DRQ, so DRQ still set means no byte arrived since the
    // request.
    if (Drq) { // the processor did not supply the byte in time: a zero goes down
        StatusBits |= LostData;
        return 0x00;
    }
    return DataReg;
}

void tFd1771::Finish(uint64_t at, uint8_t bits) {
    // Bits are ORed in, so bits already stored, such as lost data, stay set.
    StatusBits |= bits;
    Phase = tPhase::Finish;
    EventTime = at;
}

// Each call handles the event at EventTime and sets the next one. AddressBytes and TrackStart
// leave EventTime unchanged, so Advance's loop runs their first byte step at the same cycle.
void tFd1771::Step() {
    const uint64_t at = EventTime;
    switch (Phase) {
    // Reached while busy only when no further phase was set; clearing Busy stops the loop.
    case tPhase::Idle: Busy = false; return;
    case tPhase::TypeOneEnd: return Finish(at, 0);
    case tPhase::Finish:
        Busy = Drq = false;
        Intrq = true;
        Phase = tPhase::Idle;
        Active = nullptr;
        return;
    case tPhase::Search: {
        if (!SearchFound) return Finish(at, NotFound | (SearchBadCrc ? CrcError : 0));
        const tSectorId& id = CurrentId;
        if ((Command & 0xF0) == 0xC0) { // read address: the six bytes of the ID
            uint8_t field[5] = {0xFE, id.Track, id.Side, id.Sector, id.SizeCode};
            // For an ID whose CRC is bad, the low bit of the computed CRC is flipped, so the bytes
            // handed over do not check.
            const uint16_t crc = static_cast<uint16_t>(Crc16(field) ^ (id.IdCrcError ? 1 : 0));
            Buffer = {id.Track, id.Side, id.Sector, id.SizeCode, static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)};
            if (id.IdCrcError) StatusBits |= CrcError;
            // The sector register receives the ID's track number.
            SectorReg = id.Track;
            Position = 0;
            Phase = tPhase::AddressBytes;
            return;
        }
        // A write sector (bit 0x20) goes on even without a data mark. A read gives up 30 byte
        // times later.
        if (!id.HasData && !(Command & 0x20)) return Finish(at + 30 * ByteCycles, NotFound); // no data mark
        Buffer.assign(TransferSize(id), 0x00);
        Position = 0;
        if (Command & 0x20) { // write sector: the first byte is asked for after the ID
            Drq = true;
            Phase = tPhase::WriteFirst;
            // The write does not go on until the first byte has had 11 byte times to arrive.
            EventTime = at + 11 * ByteCycles;
            return;
        }
        // At most DataSize bytes are read. The rest of a longer transfer stays zero and is
        // reported as a CRC error at the end.
        Active->Image->ReadData(id, std::span<uint8_t>(Buffer).first(std::min<size_t>(Buffer.size(), id.DataSize)));
        // Write protect and write fault share bit positions with the record type, so those two
        // bits are cleared before the mark's bits go in: F8h sets 0x60.
        StatusBits = static_cast<uint8_t>((StatusBits & ~(WriteProtect | WriteFault)) | MarkBits(id.DataMark));
        Phase = tPhase::ReadBytes;
        // The first byte arrives 18 byte times, or 2034 cycles, after the ID.
        EventTime = at + IdToData * ByteCycles;
        return;
    }
    case tPhase::ReadBytes:
    case tPhase::AddressBytes:
    case tPhase::TrackBytes:
        // A byte is handed over every 113 cycles whether or not the processor has taken the last
        // one.
        if (Position < Buffer.size()) {
            Deliver(Buffer[Position++]);
            EventTime = at + ByteCycles;
            return;
        }
        if (Phase == tPhase::TrackBytes) return Finish(NextIndex(at), 0);
        if (Phase == tPhase::AddressBytes) return Finish(at, 0);
        // A length mismatch also counts as a CRC error: a 256-byte non-IBM transfer of a 128-byte
        // sector sets it.
        if (CurrentId.DataCrcError || Buffer.size() != CurrentId.DataSize) StatusBits |= CrcError;
        // Multi-sector commands go on only while there is no CRC error, searching for the next
        // sector number 2 byte times later.
        if ((Command & 0x10) && !(StatusBits & CrcError)) { // multiple: on to the next sector
            ++SectorReg;
            return StartSearch(at + 2 * ByteCycles);
        }
        return Finish(at + 2 * ByteCycles, 0);
    case tPhase::WriteFirst:
        // If the first byte did not arrive in time, the command ends with lost data and nothing is
        // stored.
        if (Drq) return Finish(at, LostData); // no first byte: nothing is written
        Buffer[0] = DataReg;
        Position = 1;
        // A one-byte sector makes no further request.
        Drq = Buffer.size() > 1;
        Phase = tPhase::WriteBytes;
        // The next byte is due 8 byte times after the first.
        EventTime = at + (6 + 1 + 1) * ByteCycles;
        return;
    case tPhase::WriteBytes:
        if (Position < Buffer.size()) {
            Buffer[Position++] = Consume();
            // No request follows the final byte.
            Drq = Position < Buffer.size();
            EventTime = at + ByteCycles;
            return;
        }
        // The sector reaches the file before the command says it is done.
        if (!Active->Image->WriteData(CurrentId, Buffer, WriteMark)) {
            StatusBits |= WriteFault;
            if (OnMessage) OnMessage(Active->Image->Problem());
            // A failed store shows as write fault and a message. The command still finishes
            // normally.
            return Finish(at + 2 * ByteCycles, 0);
        }
        if (Command & 0x10) {
            ++SectorReg;
            return StartSearch(at + 2 * ByteCycles);
        }
        return Finish(at + 2 * ByteCycles, 0);
    case tPhase::TrackStart:
        // EventTime is still the index cycle, so the bytes start at the index.
        Buffer = Active->Image->ReadTrack(Active->Head, 0);
        if (Buffer.size() > TrackByteTimes) Buffer.resize(TrackByteTimes);
        Position = 0;
        Phase = tPhase::TrackBytes;
        return;
    case tPhase::FormatFirst:
        // As with write sector, a missing first byte ends the command with lost data.
        if (Drq) return Finish(at, LostData);
        Buffer.clear();
        Phase = tPhase::FormatBytes;
        // Recording starts at the next index.
        EventTime = NextIndex(at);
        return;
    case tPhase::FormatBytes:
        // One byte is taken each byte time, and a byte not supplied is stored as zero. After 3139
        // bytes, about one revolution, the track is stored.
        Buffer.push_back(Consume());
        Drq = true;
        EventTime = at + ByteCycles;
        if (Buffer.size() < TrackByteTimes) return;
        if (!Active->Image->WriteTrack(Active->Head, 0, Buffer)) {
            StatusBits |= WriteFault;
            if (OnMessage) OnMessage(Active->Image->Problem());
        }
        // Finishes at the byte time after the last byte.
        return Finish(EventTime, 0);
    }
}

void tFd1771::ForceInterrupt(uint8_t command, uint64_t now) {
    if (Busy) {
        Busy = Drq = false;
        Phase = tPhase::Idle;
        Active = nullptr;
    } else {
        Type = 1; // with nothing to end, the status is a type I status
        StatusBits = 0;
    }
    // Bit 3 raises INTRQ at once. Bits 0-2 arm the conditions that Advance checks later.
    Intrq = (command & 0x08) != 0;
    InterruptConditions = command & 0x07;
    WasReady = Ready(now);
    // Both values are baselines for Advance's change and index checks.
    NextIndexChecked = now;
}

void tFd1771::Advance(uint64_t now) {
    while (Busy && EventTime <= now) Step();
    if (InterruptConditions) {
        const bool ready = Ready(now);
        // Fires when a revolution boundary has been crossed since the last check: a last check at
        // 300000 and now at 360000 give revolutions 0 and 1.
        if ((InterruptConditions & 0x04) && ready && now / RevolutionCycles > NextIndexChecked / RevolutionCycles)
            Intrq = true;
        // Bit 0 arms the not-ready-to-ready change and bit 1 the ready-to-not-ready change.
        if (ready != WasReady && (InterruptConditions & (ready ? 0x01 : 0x02))) Intrq = true;
        WasReady = ready;
        NextIndexChecked = now;
    }
    // Now never goes backward, even for an earlier now.
    if (now > Now) Now = now;
}

uint64_t tFd1771::NextEvent() const {
    if (Busy) return EventTime;
    // The index deadline is strictly after Now: a Now of 354816 gives 709632.
    if (InterruptConditions & 0x04) return NextIndex(Now + 1);
    // A readiness change has no exact time, so it is polled at the motor's end or one revolution
    // on, whichever comes first.
    if (InterruptConditions & 0x03) return std::min<uint64_t>(MotorOff, Now + RevolutionCycles);
    return Never;
}

} // namespace kelvane
