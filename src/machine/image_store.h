#pragma once
// The byte images carried inside the program: image 1 is the ROM, images 2..5 are
// the demonstration load modules. One image is selected at a time and read byte by
// byte from its start; the end shows up as a read that delivers nothing.
#include <cstdint>
#include <functional>
#include <span>

namespace kelvane {

// Gives the bytes of image n (1..5); an empty span for any other n.
using tImageSource = std::function<std::span<const uint8_t>(int n)>;

// The images built into this program (see rom/).
tImageSource EmbeddedImageSource();

inline constexpr int FirstImage = 1;
inline constexpr int LastImage = 5;

class tImageStore {
public:
    explicit tImageStore(tImageSource source) : Source(std::move(source)) {}

    // For n = 1..5 selects image n; any other n keeps the image selected before.
    // Either way reading starts again from the first byte.
    void SelectImage(int n);

    // Delivers the next byte of the selected image into byte. At the end it sets
    // ImageEnd and leaves byte as it was.
    void NextImageByte(uint8_t& byte);

    // The last NextImageByte found no byte left.
    bool ImageEnd() const { return End; }

    int32_t ImageSize() const { return static_cast<int32_t>(Image.size()); }
    int32_t ImagePos() const { return Pos; }

private:
    tImageSource Source;
    std::span<const uint8_t> Image; // empty until the first selection
    int32_t Pos = 0;
    bool End = false;
};

} // namespace kelvane
