// Draws the program's logo, its built-in vehicle picture and the caster page's
// background into the folder given as argument. Built and run by
// scripts/pictures/shell-pictures.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cmath>

namespace {

const QColor kInk(0x1F, 0x3A, 0x5F);      // dark blue of the name
const QColor kAccent(0x2D, 0x94, 0xBF);   // the program's button blue
const QColor kSignal(0xDD, 0x22, 0x29);   // the program's red
const QColor kBody(0xC9, 0xD3, 0xDD);     // car body
const QColor kBodyDark(0x8C, 0x9A, 0xA8); // car outlines and details
const QColor kTyre(0x4A, 0x4F, 0x55);
const QColor kFaint(0xB8, 0xC4, 0xD0);    // lines of the caster background

QImage Canvas(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

void Save(const QImage& image, const QDir& folder, const char* name) {
  const QString path = folder.filePath(QLatin1String(name));
  if (!image.save(path)) QTextStream(stderr) << "cannot write " << path << "\n";
}

QFont Font(int pixels, bool bold) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// A wheel seen from the side with a camber line across it: the program's mark.
void DrawMark(QPainter& p, QPointF centre, double radius) {
  p.setPen(QPen(kInk, radius * 0.16));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(centre, radius, radius);
  p.setPen(QPen(kAccent, radius * 0.12));
  p.drawEllipse(centre, radius * 0.45, radius * 0.45);
  p.setPen(QPen(kSignal, radius * 0.14, Qt::SolidLine, Qt::RoundCap));
  const QPointF tilt(std::sin(0.25) * radius * 1.35, std::cos(0.25) * radius * 1.35);
  p.drawLine(centre - tilt, centre + tilt);
}

QImage Logo() {
  QImage image = Canvas(250, 60);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  DrawMark(p, QPointF(30, 30), 20);
  p.setPen(kInk);
  p.setFont(Font(30, true));
  p.drawText(QRectF(62, 2, 188, 38), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Alignora"));
  p.setPen(kBodyDark);
  p.setFont(Font(12, false));
  p.drawText(QRectF(64, 38, 186, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QM Veltrano"));
  return image;
}

void DrawTyre(QPainter& p, QPointF centre, double width, double length) {
  p.setPen(QPen(kTyre.darker(130), width * 0.06));
  p.setBrush(kTyre);
  p.drawRoundedRect(QRectF(centre.x() - width / 2, centre.y() - length / 2, width, length), width * 0.22,
                    width * 0.22);
  p.setPen(QPen(kTyre.lighter(160), width * 0.05));
  for (double t = -0.3; t <= 0.31; t += 0.15) {
    p.drawLine(QPointF(centre.x() - width * 0.3, centre.y() + length * t),
               QPointF(centre.x() + width * 0.3, centre.y() + length * t));
  }
}

// Top view of a formula car, nose up, in a picture of 1.67 : 1. Its wheel
// centres lie where the overview panel puts its wheel boxes: a square of 0.6
// of the height, centred, between 0.2 and 0.8 of the height.
QImage FormulaCar() {
  const int h = 1226;
  const int w = 2048;
  QImage image = Canvas(w, h);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double cx = w / 2.0;
  const double half = 0.3 * h;  // half the track and half the wheel base
  const double yFront = 0.2 * h;
  const double yRear = 0.8 * h;
  const QPen outline(kBodyDark, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

  // Suspension arms from the body to the wheels.
  p.setPen(QPen(kBodyDark, 9, Qt::SolidLine, Qt::RoundCap));
  for (double y : {yFront, yRear}) {
    for (double side : {-1.0, 1.0}) {
      p.drawLine(QPointF(cx + side * 70, y - 40), QPointF(cx + side * (half - 40), y - 12));
      p.drawLine(QPointF(cx + side * 70, y + 40), QPointF(cx + side * (half - 40), y + 12));
    }
  }

  // Front wing.
  p.setPen(outline);
  p.setBrush(kBody);
  p.drawRoundedRect(QRectF(cx - half - 60, 40, 2 * (half + 60), 70), 24, 24);
  p.setBrush(kSignal.lighter(150));
  p.drawRoundedRect(QRectF(cx - half - 70, 30, 40, 90), 12, 12);
  p.drawRoundedRect(QRectF(cx + half + 30, 30, 40, 90), 12, 12);

  // Rear wing.
  p.setBrush(kBody);
  p.drawRoundedRect(QRectF(cx - half + 60, h - 120, 2 * (half - 60), 80), 20, 20);
  p.setBrush(kSignal.lighter(150));
  p.drawRoundedRect(QRectF(cx - half + 40, h - 135, 36, 110), 12, 12);
  p.drawRoundedRect(QRectF(cx + half - 76, h - 135, 36, 110), 12, 12);

  // Body: nose, side pods and the engine cover in one outline.
  QPainterPath body;
  body.moveTo(cx, 70);
  body.cubicTo(cx + 40, 70, cx + 55, 200, cx + 62, 330);
  body.cubicTo(cx + 70, 420, cx + 190, 440, cx + 200, 520);
  body.lineTo(cx + 200, 800);
  body.cubicTo(cx + 195, 900, cx + 110, 960, cx + 90, 1080);
  body.lineTo(cx + 70, 1110);
  body.lineTo(cx - 70, 1110);
  body.lineTo(cx - 90, 1080);
  body.cubicTo(cx - 110, 960, cx - 195, 900, cx - 200, 800);
  body.lineTo(cx - 200, 520);
  body.cubicTo(cx - 190, 440, cx - 70, 420, cx - 62, 330);
  body.cubicTo(cx - 55, 200, cx - 40, 70, cx, 70);
  QLinearGradient shade(cx - 200, 0, cx + 200, 0);
  shade.setColorAt(0.0, kBody.darker(112));
  shade.setColorAt(0.5, kBody.lighter(108));
  shade.setColorAt(1.0, kBody.darker(112));
  p.setBrush(shade);
  p.drawPath(body);

  // Cockpit, driver's helmet and the air intake behind it.
  p.setBrush(kTyre.lighter(140));
  p.drawRoundedRect(QRectF(cx - 55, 470, 110, 230), 50, 50);
  p.setBrush(kAccent);
  p.drawEllipse(QPointF(cx, 610), 40, 46);
  p.setBrush(kBody.darker(120));
  p.drawRoundedRect(QRectF(cx - 35, 720, 70, 90), 20, 20);
  // Side-pod inlets.
  p.setBrush(kTyre.lighter(140));
  p.drawRoundedRect(QRectF(cx - 190, 540, 60, 110), 18, 18);
  p.drawRoundedRect(QRectF(cx + 130, 540, 60, 110), 18, 18);

  // Wheels: narrower at the front.
  for (double side : {-1.0, 1.0}) {
    DrawTyre(p, QPointF(cx + side * half, yFront), 130, 230);
    DrawTyre(p, QPointF(cx + side * half, yRear), 165, 240);
  }
  return image;
}

void DrawWheelOutline(QPainter& p, QPointF centre, double angleDegrees, const QPen& pen) {
  p.save();
  p.translate(centre);
  p.rotate(angleDegrees);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(-22, -55, 44, 110), 10, 10);
  p.restore();
}

// The caster page: each front wheel from above, straight and swung to both
// sides as the measurement turns it, and at the bottom the two angles that
// come out of it: caster from the side, the steering-axis inclination from the
// front.
QImage CasterBackground() {
  QImage image = Canvas(835, 500);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QPen straight(kFaint.darker(115), 4);
  const QPen swung(kFaint, 3, Qt::DashLine);

  // The front axle with both wheels, level with the measure buttons.
  p.setPen(QPen(kFaint, 6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(90, 160), QPointF(745, 160));
  for (double x : {90.0, 745.0}) {
    DrawWheelOutline(p, QPointF(x, 160), -15, swung);
    DrawWheelOutline(p, QPointF(x, 160), 15, swung);
    DrawWheelOutline(p, QPointF(x, 160), 0, straight);
    p.setPen(QPen(kFaint, 3));
    p.drawArc(QRectF(x - 80, 80, 160, 160), 60 * 16, 60 * 16);
  }

  // Caster: a wheel from the side with its steering axis leaning back.
  const QPointF side(100, 430);
  p.setPen(QPen(kFaint.darker(115), 4));
  p.drawEllipse(side, 45, 45);
  p.setPen(QPen(kAccent.lighter(150), 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(side + QPointF(-18, -62), side + QPointF(18, 62));
  p.setPen(QPen(kFaint, 3, Qt::DashLine));
  p.drawLine(side + QPointF(0, -64), side + QPointF(0, 64));

  // Steering-axis inclination: a wheel from the front, the axis leaning in.
  const QPointF front(725, 430);
  p.setPen(QPen(kFaint.darker(115), 4));
  p.drawRoundedRect(QRectF(front.x() - 16, front.y() - 48, 32, 96), 8, 8);
  p.setPen(QPen(kAccent.lighter(150), 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(front + QPointF(40, -62), front + QPointF(10, 62));
  p.setPen(QPen(kFaint, 3, Qt::DashLine));
  p.drawLine(front + QPointF(25, -64), front + QPointF(25, 64));
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    QTextStream(stderr) << "usage: shell_pictures <folder>\n";
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  Save(Logo(), folder, "QM_AboutLogo.png");
  Save(FormulaCar(), folder, "formula_QM_2048.png");
  Save(CasterBackground(), folder, "QM_BGCaster.png");
  return 0;
}
