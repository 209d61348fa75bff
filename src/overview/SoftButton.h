#pragma once

#include "overview/Graphics.h"
#include "overview/SoftControl.h"

#include <QString>

// A push button drawn on a surface: a face with a black shadow below and to
// the right while raised, the face shifted onto the shadow while pressed, and
// a centred caption. It uses the pen and text size the view set on the
// graphics; the shadow is one pen thick.
class SoftButton : public SoftControl {
 public:
  enum class eState { Normal = 0, Pressed = 1 };

  // The handler runs before the look changes, so a handler that throws leaves
  // the look as it was.
  void MouseDown() override;
  void MouseUp() override;
  void MouseEnter() override { State = eState::Pressed; }
  void MouseExit() override { State = eState::Normal; }
  void Release() override { State = eState::Normal; }

  // Places the button, then draws it: the place it reacts to is where it was
  // drawn last.
  virtual void Render(Graphics& g, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h);
  virtual void SetCaption(const QString& text) { Caption = text; }
  virtual void SetColor(Color fill, Color text);
  virtual void Render(Graphics& g);
  virtual void SetPosition(std::int64_t x, std::int64_t y);
  virtual void SetSize(std::int64_t w, std::int64_t h);

  const QString& GetCaption() const { return Caption; }
  eState GetState() const { return State; }
  Color GetFillColor() const { return FillColor; }
  Color GetTextColor() const { return TextColor; }

 private:
  QString Caption;
  eState State = eState::Normal;
  Color FillColor = 0x000000;
  Color TextColor = 0x000000;
};
