/*
 * Binds the image store to the images compiled into the program.
 */
#include "machine/embedded_images.h"
#include "machine/image_store.h"

namespace kelvane {

tImageSource EmbeddedImageSource() { return [](int n) { return EmbeddedImageBytes(n); }; }

} // namespace kelvane
