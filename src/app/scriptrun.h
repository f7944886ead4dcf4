// SPDX-License-Identifier: GPL-3.0-or-later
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
// is called by the interpreter at its stop checks: from 50 ms into a run on it lets Qt repaint and
// looks at the input every 20 ms (so that Esc stops a run at any moment within a fraction of a
// second); after about 300 ms it shows the busy cursor; after about a second the small window
// "Skript běží…" with the elapsed time and "Zastavit". Input meanwhile goes only to that window
// (Esc and Ctrl+Break stop the script wherever they are pressed); everything else typed or clicked
// is dropped, never delivered after the run: a run that held the window up for more than a poll
// interval ends by taking the input that waited for it off the queue. Timers and socket notifiers
// wait for the run to end, so nothing else of the editor runs in between and scripts see no
// difference. Modal dialogs a script opens pause all this.
class TScriptRunMonitor : public QObject {
  Q_OBJECT
public:
  explicit TScriptRunMonitor(QWidget* mainWindow);
  ~TScriptRunMonitor() override;

  static constexpr int firstPollMs = 50;
  static constexpr int busyCursorMs = 300;
  static constexpr int stopWindowMs = 1000;
  // Runs shorter than this leave the input that came meanwhile to be handled as usual: it is late
  // by less than a frame, and every quick hook call would otherwise handle events in the middle.
  static constexpr int dropInputAfterMs = 20;

  // The stop window; null before the first long run (tests press its button).
  QDialog* StopWindow() const { return stopWindow; }
  QPushButton* StopButton() const { return stopButton; }
  // Whether a script (or a hook) is running now: what comes over a socket meanwhile waits for its end.
  static bool Running();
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
  void DropWaitingInput();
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
  bool dropping = false;       // the input that waited for the run is being taken off the queue
  int modalDialogs = 0;        // modal windows a script opened, now shown
  std::atomic<bool> windowShown{false};
};
