#pragma once
// The report screens joined to the main window.

namespace vs::client {

// The member page's consumption statistics (button 4): the bill summary of the consumption report;
// the report page's member information (button 1), stock (button 4) and comprehensive statistics
// (button 8); the shift handover (the 交班 button and F7).
void registerReportScreens();

} // namespace vs::client
