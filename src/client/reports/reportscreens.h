#pragma once
// The report screens joined to the main window.

namespace vs::client {

// The member page's consumption statistics (button 4); the report page's member information
// (button 1), consumption statistics (button 2) and stock (button 4).
void registerReportScreens();

} // namespace vs::client
