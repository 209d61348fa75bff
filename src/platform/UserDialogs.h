#pragma once

#include <QString>

// The modal boxes and file dialogs that windows and links show. The program
// installs the Qt implementation; tests install one that records and answers.
class IUserDialogs {
 public:
  virtual ~IUserDialogs() = default;
  // A modal box with the text and an OK button.
  virtual void ShowMessage(const QString& text) = 0;
  // A modal Yes/No question; true for Yes. defaultYes picks the default button.
  virtual bool AskYesNo(const QString& text, const QString& title, bool defaultYes) = 0;
  // A save-file dialog; the chosen path, or empty when cancelled.
  virtual QString SaveFileName(const QString& title, const QString& suggestedName, const QString& filter) = 0;
};

// The installed dialogs; without one, messages go to the diagnostic output,
// questions answer No and file dialogs are cancelled.
IUserDialogs& Dialogs();
// Installs dialogs; nullptr restores the default. The caller keeps ownership.
void SetDialogs(IUserDialogs* dialogs);
