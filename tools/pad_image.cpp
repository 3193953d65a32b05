// pad_image: pads an assembled ROM to its exact size, refusing one that outgrew it.
//
//   pad_image <in.bin> <out.bin> <size>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Pads a ROM image to an exact size. It reads the whole input and parses the size with stoul,
// which throws on non-numeric text. It exits with 1 if the input is longer than the size or cannot
// be read, and with 2 if the argument count is wrong. Otherwise it reports the used and free
// bytes, fills the end with FFh up to the size, and writes the result. For example, 6000 bytes
// padded to 8192 gain 2192 bytes of FFh.
int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: pad_image <in.bin> <out.bin> <size>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "pad_image: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t size = std::stoul(argv[3]);
  if (bytes.size() > size) {
    std::fprintf(stderr, "pad_image: %s is %zu bytes, %zu too many for %zu\n", argv[1], bytes.size(),
                 bytes.size() - size, size);
    return 1;
  }
  std::printf("pad_image: %s uses %zu of %zu bytes (%zu free at the end)\n", argv[1], bytes.size(),
              size, size - bytes.size());
  bytes.resize(size, '\xFF');
  std::ofstream out(argv[2], std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
