#include "ui/ImageFormatPreload.h"

#include <QImageReader>

namespace lunvex {

std::jthread LoadImageFormatsInBackground() {
    // Asking what can be read asks every plugin, and so loads them all; Qt's plugin loader is
    // shared by the threads.
    return std::jthread([] { QImageReader::supportedImageFormats(); });
}

}  // namespace lunvex
