/*
 * Steps a cursor through the selected image; a read past its last byte only sets End, and
 * selecting again restarts at byte 0.
 */
#include "machine/image_store.h"

namespace kelvane {

void tImageStore::SelectImage(int n) {
    if (n >= FirstImage && n <= LastImage) Image = Source(n);
    Pos = 0;
    End = false;
}

void tImageStore::NextImageByte(uint8_t& byte) {
    if (Pos < ImageSize()) {
        byte = Image[static_cast<size_t>(Pos)];
        ++Pos;
        End = false;
    } else {
        End = true;
    }
}

} // namespace kelvane
