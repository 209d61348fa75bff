/*
 * Checks the drawing layer. Graphics picks the largest text size whose line fits below a height
 * limit, and QPainterGraphics must pick the same size as that base rule. QPainterGraphics also
 * draws framed rectangles, zero-size text and scaled pictures into a QImage, and the tests read
 * the image back pixel by pixel.
 */
#include "overview/Graphics.h"

#include "RecordingGraphics.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(GraphicsTest, FitsTheLargestTextSizeBelowTheLimit) {
  struct Case {
    double limit;
    double size;
  };
  // The recording font's line is 1.25 times its size.
  for (const Case& c : {Case{26.25, 20}, Case{26.3, 21}, Case{14.875, 11}, Case{1.25, 0}, Case{0, 0}}) {
    RecordingGraphics g(10, 10);
    g.FitTextSize(c.limit);
    EXPECT_EQ(g.TextSize(), c.size) << c.limit;
  }
}

TEST(GraphicsTest, PainterFitsLikeTheSteppingRuleAndRemembersIt) {
  QImage image(50, 50, QImage::Format_RGB32);
  QPainter painter(&image);
  for (double limit : {26.25, 14.875, 8.5, 0.5}) {
    QPainterGraphics stepped(painter, 50, 50);
    // The qualified call runs the base-class stepping rule as the reference. Two fresh painter
    // objects per limit must each match it, and one size larger must no longer fit.
    stepped.Graphics::FitTextSize(limit);
    for (int round = 0; round < 2; ++round) {
      QPainterGraphics g(painter, 50, 50);
      g.FitTextSize(limit);
      EXPECT_EQ(g.TextSize(), stepped.TextSize()) << limit;
      EXPECT_LT(g.TextHeight(), limit);
      g.SetTextSize(g.TextSize() + 1);
      EXPECT_GE(g.TextHeight(), limit);
    }
  }
}

TEST(GraphicsTest, PainterDrawsFramesInsideTheirRectangleAndNoTextAtSizeZero) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    QPainterGraphics g(painter, 20, 20, &image);
    g.SetPenWidth(3);
    g.SetPenHeight(3);
    g.SetForeColor(0xFF0000);
    // With a 3-pixel pen the frame stays inside the 10 by 10 rectangle, covering pixels 5 to 14,
    // and leaves its centre and the pixels just outside white.
    g.DrawRect(5, 5, 10, 10);
    g.SetTextSize(0);
    g.SetForeColor(0x000000);
    // At size 0 the string draws nothing, so row 16 stays white, as checked below.
    g.DrawString("X", 0, 18);
    EXPECT_EQ(g.TextHeight(), 0);
    EXPECT_EQ(g.Pixel(5, 5), 0xFF0000u);
  }
  EXPECT_EQ(image.pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(14, 14) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu);  // inside the pen
  EXPECT_EQ(image.pixel(4, 4) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(image.pixel(15, 15) & 0xFFFFFF, 0xFFFFFFu);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(image.pixel(x, 16) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(GraphicsTest, PainterScalesWholePicturesIntoTheirRectangle) {
  QImage picture(4, 2, QImage::Format_RGB32);
  picture.fill(Qt::red);
  for (int y = 0; y < 2; ++y) picture.setPixel(3, y, qRgb(0, 0, 255));
  QImage image(30, 20, QImage::Format_RGB32);
  for (int round = 0; round < 2; ++round) {
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      QPainterGraphics g(painter, 30, 20);
      // The 4 by 2 picture is stretched to 16 by 8 pixels from (10, 10), so its blue last column
      // covers x 22 to 25.
      g.DrawPicture(picture, 10, 10, 16, 8, 0, 0, 4, 2);
    }
    EXPECT_EQ(image.pixel(11, 11) & 0xFFFFFF, round == 0 ? 0xFF0000u : 0x00FF00u);
    EXPECT_EQ(image.pixel(25, 17) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(image.pixel(9, 9) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.pixel(26, 18) & 0xFFFFFF, 0xFFFFFFu);
    // A changed picture is drawn as it is now, not as it was scaled before.
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 2; ++y) picture.setPixel(x, y, qRgb(0, 255, 0));
  }
}

}  // namespace
