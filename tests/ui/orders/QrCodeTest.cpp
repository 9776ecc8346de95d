// QR codes as the payment panel draws them: the drawn picture reads back to the encoded modules,
// with the quiet zone, at the largest whole module size that fits.
#include <gtest/gtest.h>

#include <QByteArray>
#include <string>

#include "ui/QrCode.h"
#include "ui/orders/QrReadBack.h"

namespace lunvex::testing {
namespace {

TEST(QrCode, DrawnCodeReadsBackToItsModules) {
    struct Case {
        QByteArray text;
        int maxSide;
    };
    const std::vector<Case> cases{
        {"https://kyfw.12306.cn/otn/queryOrder/initNoComplete", 197},
        {"https://127.0.0.1:40123/otn/queryOrder/initNoComplete", 197},
        {"https://example.test/" + QByteArray(300, 'a'), 197},
        {"x", 21 + 8},  // one pixel per module, exactly
    };
    for (const Case& c : cases) {
        const QrMatrix encoded = EncodeQr(c.text);
        ASSERT_FALSE(encoded.IsEmpty()) << c.text.constData();
        const QImage image = DrawQr(encoded, c.maxSide);
        ASSERT_FALSE(image.isNull()) << c.text.constData();
        const int modules = encoded.side + 2 * kQrQuietZoneModules;
        const ReadQr read = ReadQrBack(image);
        EXPECT_EQ(image.width(), image.height());
        EXPECT_LE(image.width(), c.maxSide);
        EXPECT_GT(modules * (read.scale + 1), c.maxSide) << "a larger module would still fit";
        EXPECT_EQ(read.code.left(), kQrQuietZoneModules * read.scale) << "quiet zone";
        EXPECT_EQ(read.code.top(), kQrQuietZoneModules * read.scale) << "quiet zone";
        EXPECT_EQ(image.width() - 1 - read.code.right(), kQrQuietZoneModules * read.scale);
        EXPECT_EQ(read.matrix.side, encoded.side) << c.text.constData();
        EXPECT_EQ(read.matrix.dark, encoded.dark) << c.text.constData();
    }
}

// The service's page address takes a version 4 code (33 modules) at error correction level M.
TEST(QrCode, ServicePageAddressTakesVersionFour) {
    EXPECT_EQ(EncodeQr("https://kyfw.12306.cn/otn/queryOrder/initNoComplete").side, 33);
}

TEST(QrCode, NothingToDrawGivesNoPicture) {
    EXPECT_TRUE(EncodeQr("").IsEmpty());
    EXPECT_TRUE(EncodeQr(QByteArray(3000, 'a')).IsEmpty()) << "beyond the largest version";
    EXPECT_TRUE(DrawQr(QrMatrix{}, 200).isNull());
    const QrMatrix code = EncodeQr("x");
    EXPECT_TRUE(DrawQr(code, code.side + 2 * kQrQuietZoneModules - 1).isNull())
        << "too small even at one pixel per module";
}

}  // namespace
}  // namespace lunvex::testing
