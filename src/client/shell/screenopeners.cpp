/*
 * Holds the single registry of screen openers, created on first use, and the notice shown for an
 * opener that is not set.
 */
#include "screenopeners.h"

#include "messagebox.h"
#include "panels.h"

namespace vs::client {

ScreenOpeners& screenOpeners() {
    static ScreenOpeners openers;
    return openers;
}

void screenNotAvailable(QWidget* parent, const QString& caption) {
    ui::MessageBox::notice(parent,
                           QStringLiteral("「%1」").arg(caption) + QString::fromUtf8(kNotYetAvailable));
}

} // namespace vs::client
