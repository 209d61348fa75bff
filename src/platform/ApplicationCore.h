#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <type_traits>

// The services of the application object that every layer uses: the program's
// one log and the command-line switch test. The GUI's application class
// (Alignora) derives from this; the UI-free core reaches it through App().
class ApplicationCore {
 public:
  ApplicationCore();
  virtual ~ApplicationCore();
  ApplicationCore(const ApplicationCore&) = delete;
  ApplicationCore& operator=(const ApplicationCore&) = delete;

  // Records the moment the application opened; log stamps count from here.
  void Open();
  double StartupTime() const { return startupTime_; }

  // One stamped line "h:mm:ss.mmm: <sender class>: <message>". The level is
  // accepted from every caller and has no effect.
  void LogMessage(const char* senderClass, const QString& message, qint64 level);
  template <class Sender>
  void LogMessage(const Sender* sender, const QString& message, qint64 level) {
    LogMessage(Sender::kClassName, message, level);
  }

  // The log page attaches here. Lines written before it attaches are kept and
  // handed over on attaching; once the page has gone, lines are dropped.
  using LogSink = std::function<void(const QString& line)>;
  void AttachLogSink(LogSink sink);
  void DetachLogSink();

  // True when an argument of the program (not its own path), split at every
  // hyphen, has a piece that equals name once trimmed of white space.
  bool HasCmdLineArg(const QString& name) const;
  // The program's arguments after its path; taken from the running
  // QCoreApplication unless set.
  void SetArguments(const QStringList& arguments) { arguments_ = arguments; argumentsSet_ = true; }

  // The release stage of the running program: 0 development ... 3 final. The
  // program sets its own at start; tests set stage 0 to see the development
  // texts.
  int StageCode() const { return stageCode_; }
  void SetStageCode(int code) { stageCode_ = code; }

  // The status the program ends with once its event loop has ended on its
  // own: 0, or what a fatal error set.
  int ExitStatus() const { return exitStatus_; }
  void SetExitStatus(int status) { exitStatus_ = status; }

  // "h:mm:ss.mmm" for a time in microseconds since opening.
  static QString FormatStamp(double elapsedMicroseconds);

 private:
  double startupTime_ = 0.0;
  LogSink sink_;
  bool sinkGone_ = false;
  QStringList pending_;
  QStringList arguments_;
  bool argumentsSet_ = false;
  int stageCode_ = 3;
  int exitStatus_ = 0;
};

// The program's application object; a default one serves when the GUI's is not
// created (tests of the core, tools).
ApplicationCore& App();
// Called by the application class's constructor and destructor.
void RegisterApplication(ApplicationCore* app);
