#pragma once
// The report screens joined to the main window.

namespace vs::client {

// The member page's consumption statistics (button 4); the report page's buttons and their menu
// items, each opening its report with its right.
void registerReportScreens();

} // namespace vs::client
