/*
 * Checks SoftButton against RecordingGraphics, which logs every primitive with its place and
 * colour instead of painting. The tests cover the button's starting state, how the mouse calls
 * move its look between Normal and Pressed, the order of its handler calls, and where Render puts
 * the face, the shadow and the caption. A button reacts to Contains only after Render has given it
 * a rectangle.
 */
#include "overview/SoftButton.h"

#include "RecordingGraphics.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using Kind = RecordingGraphics::Kind;
using State = SoftButton::eState;

TEST(SoftButtonTest, StartsEmptyBlackRaisedAndNowhere) {
  SoftButton button;
  // A sum of 0 for the four geometry fields.
  EXPECT_EQ(button.X + button.Y + button.Width + button.Height, 0);
  EXPECT_TRUE(button.GetCaption().isEmpty());
  EXPECT_EQ(button.GetFillColor(), 0u);
  EXPECT_EQ(button.GetTextColor(), 0u);
  EXPECT_EQ(button.GetState(), State::Normal);
  // Never drawn, so not even its empty rectangle at the origin reacts.
  EXPECT_FALSE(button.Contains(0, 0));
}

// Each step calls one member function and checks the look after it. MouseEnter while the button is
// held comes back to Pressed; Release and MouseUp both end in Normal.
TEST(SoftButtonTest, LooksFollowTheMouse) {
  struct Step {
    void (SoftButton::*operation)();
    State after;
  };
  const std::vector<Step> steps{
      {&SoftButton::Release, State::Normal},    {&SoftButton::MouseDown, State::Pressed},
      {&SoftButton::MouseEnter, State::Pressed}, {&SoftButton::MouseExit, State::Normal},
      {&SoftButton::MouseEnter, State::Pressed}, {&SoftButton::MouseUp, State::Normal},
      {&SoftButton::MouseDown, State::Pressed},  {&SoftButton::Release, State::Normal},
  };
  SoftButton button;  // no handlers: only the look changes
  for (std::size_t i = 0; i < steps.size(); ++i) {
    (button.*steps[i].operation)();
    // The step index tells which transition failed.
    EXPECT_EQ(button.GetState(), steps[i].after) << "step " << i;
  }
}

TEST(SoftButtonTest, HandlersGetTheTagBeforeTheLookChanges) {
  SoftButton button;
  button.TagValue = 3;
  std::vector<std::pair<int, State>> calls;
  // Each handler notes the look at the moment it runs. {3, Normal} shows the down handler runs
  // before the button turns Pressed, and {-3, Pressed} shows the up handler runs before it turns
  // back.
  button.MouseDownEvt = [&](const QVariant& tag) { calls.emplace_back(tag.toInt(), button.GetState()); };
  button.MouseUpEvt = [&](const QVariant& tag) { calls.emplace_back(-tag.toInt(), button.GetState()); };
  button.MouseDown();
  button.MouseUp();
  EXPECT_EQ(calls, (std::vector<std::pair<int, State>>{{3, State::Normal}, {-3, State::Pressed}}));

  // A throwing handler's exception reaches the caller, and the look stays Normal because the look
  // would only change after the handler.
  button.MouseDownEvt = [](const QVariant&) { throw std::runtime_error("handler failed"); };
  EXPECT_THROW(button.MouseDown(), std::runtime_error);
  EXPECT_EQ(button.GetState(), State::Normal);
}

TEST(SoftButtonTest, DrawsRaisedWithShadowAndPressedShifted) {
  struct Case {
    bool pressed;
    double pen;
  };
  // Pens of 1 and 3, raised and pressed, so the shift and shadow sizes can be told apart from
  // fixed numbers.
  for (const Case& c : {Case{false, 1}, Case{false, 3}, Case{true, 1}, Case{true, 3}}) {
    SoftButton button;
    button.SetCaption("% / kg");
    button.SetColor(0x2D94BF, 0xFFFFFF);
    if (c.pressed) button.MouseDown();
    RecordingGraphics g(200, 100);
    g.SetPenWidth(c.pen);
    g.SetPenHeight(c.pen);
    button.Render(g, 10, 20, 100, 35);

    EXPECT_EQ(button.X, 10);
    EXPECT_EQ(button.Height, 35);
    // The button covers 10 to 110 and 20 to 55, both ends included.
    EXPECT_TRUE(button.Contains(110, 55));  // far edges included
    EXPECT_FALSE(button.Contains(111, 55));
    const double shift = c.pressed ? c.pen : 0;
    const auto fills = g.OfKind(Kind::FillRect);
    // Raised draws the face and two shadow strips; pressed draws only the face, moved by one pen.
    ASSERT_EQ(fills.size(), c.pressed ? 1u : 3u);
    EXPECT_EQ(fills[0].color, 0x2D94BFu);
    EXPECT_DOUBLE_EQ(fills[0].x, 10 + shift);
    EXPECT_DOUBLE_EQ(fills[0].y, 20 + shift);
    if (!c.pressed) {
      // Below and to the right, each shifted by one pen.
      EXPECT_EQ(fills[1].color, 0u);
      EXPECT_DOUBLE_EQ(fills[1].x, 10 + c.pen);
      EXPECT_DOUBLE_EQ(fills[1].y, 55);
      EXPECT_DOUBLE_EQ(fills[1].h, c.pen);
      // The right strip starts at 10 + 100.
      EXPECT_DOUBLE_EQ(fills[2].x, 110);
      EXPECT_DOUBLE_EQ(fills[2].y, 20 + c.pen);
      EXPECT_DOUBLE_EQ(fills[2].w, c.pen);
    }
    // Text 6 x 6 wide at size 12, line 15 high, ascent 12.
    const auto* caption = g.FindText("% / kg");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->color, 0xFFFFFFu);
    // Six characters of 6 make 36, so x = 10 + (100 - 36) / 2 = 42. The line is 15 high, so y = 20
    // + (35 - 15) / 2 + ascent 12 = 42.
    EXPECT_DOUBLE_EQ(caption->x, 42 + shift);
    EXPECT_DOUBLE_EQ(caption->y, 42 + shift);
  }
}

TEST(SoftButtonTest, CaptionIsNeitherFittedNorNeededDrawn) {
  SoftButton button;
  button.SetCaption("a caption far wider than the face");
  RecordingGraphics g(200, 100);
  button.Render(g, 0, 0, 20, 20);
  const auto* caption = g.FindText(button.GetCaption());
  ASSERT_NE(caption, nullptr);
  // The caption's centre is 10, the middle of a face from 0 to 20.
  EXPECT_DOUBLE_EQ(caption->x + g.StringWidth(button.GetCaption()) / 2, 10);  // centred, running over both sides

  button.SetCaption("");
  g.Clear();
  button.Render(g, 0, 0, 20, 20);
  EXPECT_TRUE(g.OfKind(Kind::DrawString).empty());
  // An empty caption draws no string, but the face and shadow are still drawn.
  EXPECT_EQ(g.OfKind(Kind::FillRect).size(), 3u);
}

}  // namespace
