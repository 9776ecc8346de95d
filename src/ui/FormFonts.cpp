/*
 * Builds ordered family lists for the form fonts and leaves it to Qt to take each character from
 * the first family that has it. FontFamiliesFor puts the requested face first, its aliases next
 * and the installed CJK faces last; MakeFormFont and InstallCjkFallbackFont apply that list to a
 * font. The installed families are read once, so the application object and its fonts must be
 * there before the first call.
 */
#include "ui/FormFonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <array>
#include <string_view>

#include "ui/FormBuilder.h"

namespace lunvex {

namespace {

struct FaceAliases {
    std::string_view face;
    std::array<const char*, 3> aliases;
};

// The Latin names of the design's faces and close relatives on free systems.
constexpr std::array<FaceAliases, 5> kAliases{{
    {"楷体", {"KaiTi", "AR PL UKai CN", "AR PL KaitiM GB"}},
    {"黑体", {"SimHei", "Noto Sans CJK SC", "Source Han Sans SC"}},
    {"新宋体", {"NSimSun", "SimSun", "AR PL UMing CN"}},
    {"宋体", {"SimSun", "NSimSun", "AR PL UMing CN"}},
    {"微软雅黑", {"Microsoft YaHei", "Noto Sans CJK SC", "Source Han Sans SC"}},
}};

constexpr std::array<const char*, 4> kCjkFaces{"WenQuanYi Micro Hei", "Noto Sans CJK SC",
                                               "Source Han Sans SC", "Droid Sans Fallback"};

QStringList FindInstalledCjkFaces() {
    const QStringList installed = QFontDatabase::families();
    QStringList faces;
    for (const char* face : kCjkFaces) {
        if (installed.contains(QString::fromUtf8(face), Qt::CaseInsensitive)) {
            faces << QString::fromUtf8(face);
        }
    }
    return faces;
}

// Looked up once: every form font asks, and the list of installed families is long.
const QStringList& InstalledCjkFaces() {
    static const QStringList faces = FindInstalledCjkFaces();
    return faces;
}

}  // namespace

// For "宋体" the list starts 宋体, SimSun, NSimSun, AR PL UMing CN. These go in without a check, since
// Qt passes over families it cannot find.
QStringList FontFamiliesFor(const char* face) {
    QStringList families;
    if (face != nullptr && *face != '\0') {
        families << QString::fromUtf8(face);
        for (const FaceAliases& entry : kAliases) {
            if (entry.face == face) {
                for (const char* alias : entry.aliases) {
                    families << QString::fromUtf8(alias);
                }
            }
        }
    } else {
        families << QApplication::font().family();
    }
    for (const QString& cjk : InstalledCjkFaces()) {
        // The aliases of 黑体 already include Noto Sans CJK SC, for one, which must not be listed
        // twice.
        if (!families.contains(cjk)) {
            families << cjk;
        }
    }
    return families;
}

QFont MakeFormFont(const FontSpec& spec, const QFont& base) {
    QFont font = base;
    font.setFamilies(FontFamiliesFor(spec.face));
    if (spec.pixelHeight > 0) {
        font.setPixelSize(spec.pixelHeight);
    }
    // Unlike the size, the weight is always set, so a bold base turns normal unless the spec is
    // bold.
    font.setWeight(spec.bold ? QFont::Bold : QFont::Normal);
    return font;
}

void InstallCjkFallbackFont() {
    QFont font = QApplication::font();
    font.setFamilies(FontFamiliesFor(nullptr));
    QApplication::setFont(font);
}

}  // namespace lunvex
