#pragma once
// The client's application object: an error that escapes a screen is shown, not fatal.

#include <QApplication>

namespace vs::client {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Whether an escaped error is shown to the operator (some are dropped silently).
bool isReportedError(const QString& message);
void reportUnhandledError(const QString& message);

} // namespace vs::client
