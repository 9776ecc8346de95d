#pragma once
// Qt loads its image format plugins at the first image it reads, every one of them: it asks each
// whether it reads the format before it uses its own. The first frame reads one (the style's
// group box frame), so the plugins are loaded on a thread of their own while the window is
// built, and the first frame finds them loaded.

#include <thread>

namespace lunvex {

// Starts loading the image format plugins; the thread ends by itself. Call it once the
// application object exists.
std::jthread LoadImageFormatsInBackground();

}  // namespace lunvex
