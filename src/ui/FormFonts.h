#pragma once
// Fonts of the forms: a named face (or the platform's default face), a character height in
// pixels and a weight. A face missing on this machine falls back to a matching or any installed
// CJK face, so Chinese captions never render as empty boxes.

#include <QFont>
#include <QStringList>

namespace lunvex {

struct FontSpec;

// The faces tried, in order, for the face named `face` (nullptr or "": the default face).
QStringList FontFamiliesFor(const char* face);

// `base` with the spec's families, pixel height and weight applied.
QFont MakeFormFont(const FontSpec& spec, const QFont& base);

// Adds the installed CJK faces behind the application's default face.
void InstallCjkFallbackFont();

}  // namespace lunvex
