#pragma once
// The report screens joined to the main window.

namespace vs::client {

// The member page's consumption statistics (button 4); the report page's buttons and their menu
// items, each opening its report with its right; the shift handover (the 交班 button and F7).
void registerReportScreens();

} // namespace vs::client
