// embed_images: writes a C++ source that carries binary images as byte arrays
// and implements kelvane::EmbeddedImageBytes(n) for n = 1..count.
//
//   embed_images <out.cpp> <image1> [<image2> ...]
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: embed_images <out.cpp> <image1> [<image2> ...]\n");
    return 2;
  }
  std::string text =
      "// Generated at build time from the assembled images; do not edit.\n"
      "#include \"machine/embedded_images.h\"\n\n"
      "namespace kelvane {\nnamespace {\n\n";
  const int count = argc - 2;
  char hex[8];
  for (int n = 1; n <= count; ++n) {
    std::ifstream in(argv[n + 1], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "embed_images: cannot read %s\n", argv[n + 1]);
      return 1;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    text += "const uint8_t kImage" + std::to_string(n) + "[" + std::to_string(bytes.size() ? bytes.size() : 1) +
            "] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (i % 16 == 0) text += "\n   ";
      std::snprintf(hex, sizeof hex, " 0x%02X,", bytes[i]);
      text += hex;
    }
    text += "\n};\nconstexpr std::size_t kImage" + std::to_string(n) + "Size = " +
            std::to_string(bytes.size()) + ";\n\n";
  }
  text += "}  // namespace\n\nstd::span<const uint8_t> EmbeddedImageBytes(int n) {\n  switch (n) {\n";
  for (int n = 1; n <= count; ++n) {
    const std::string k = std::to_string(n);
    text += "    case " + k + ":\n      return {kImage" + k + ", kImage" + k + "Size};\n";
  }
  text += "    default:\n      return {};\n  }\n}\n\n}  // namespace kelvane\n";
  std::ofstream out(argv[1], std::ios::binary);
  out << text;
  return out ? 0 : 1;
}
