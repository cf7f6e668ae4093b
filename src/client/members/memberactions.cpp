/*
 * Holds the one MemberActions shared by all member screens, created on first use, and the notice
 * for a screen not yet available.
 */
#include "memberactions.h"

#include "shell/messagebox.h"
#include "shell/panels.h"

namespace vs::client {

MemberActions& memberActions() {
    static MemberActions actions;
    return actions;
}

void screenNotAvailable(QWidget* parent, const QString& caption) {
    ui::MessageBox::notice(parent,
                           QStringLiteral("「%1」").arg(caption) + QString::fromUtf8(kNotYetAvailable));
}

} // namespace vs::client
