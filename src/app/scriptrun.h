// The editor while a script runs: busy cursor, the stop window, repaints, no input to documents.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <atomic>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

// Scripts run on the GUI thread, so the window cannot handle events while one runs. The monitor
// is called by the interpreter at its stop checks: after about 300 ms of a run it shows the busy
// cursor and from then on lets Qt repaint; after about a second it shows the small window
// "Skript běží…" with the elapsed time and "Zastavit". Input meanwhile goes only to that window
// (Esc and Ctrl+Break stop the script wherever they are pressed); everything else typed or clicked
// is dropped, never delivered after the run. Timers and socket notifiers wait for the run to end,
// so nothing else of the editor runs in between and scripts see no difference. Modal dialogs a
// script opens pause all this.
class TScriptRunMonitor : public QObject {
  Q_OBJECT
public:
  explicit TScriptRunMonitor(QWidget* mainWindow);
  ~TScriptRunMonitor() override;

  static constexpr int busyCursorMs = 300;
  static constexpr int stopWindowMs = 1000;

  // The stop window; null before the first long run (tests press its button).
  QDialog* StopWindow() const { return stopWindow; }
  QPushButton* StopButton() const { return stopButton; }
  // Whether the stop window is on screen; may be read from any thread (tests, benchmarks).
  bool StopWindowShown() const { return windowShown.load(); }

protected:
  bool eventFilter(QObject* obj, QEvent* event) override;

public:
  // The interpreter's run hooks; a batch run without the monitor uses them for the undo steps.
  static void Begin();
  static void End(bool stopped);

signals:
  // An outermost evaluation has ended: what a script changed in place can be shown now.
  void runEnded();

private:
  static void Poll();
  void OnPoll();
  void Pause();
  void ShowStopWindow();
  void HideBusy();
  bool InStopWindow(QObject* obj) const;

  QWidget* main;
  QPointer<QDialog> stopWindow;
  QLabel* elapsedLabel = nullptr;
  QPushButton* stopButton = nullptr;
  QElapsedTimer elapsed;       // since the run began, or since its last modal dialog closed
  qint64 nextPollMs = 0;       // when the next poll processes events
  bool running = false;
  bool busyCursor = false;
  bool polling = false;        // events are being processed from inside the run
  int modalDialogs = 0;        // modal windows a script opened, now shown
  std::atomic<bool> windowShown{false};
};
