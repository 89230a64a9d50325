#pragma once
// Between two frames, the browser build hands control back to the page, which presents the
// canvas and delivers input only then. On the desktop these do nothing.
namespace fd {

// After a drawn frame: waits for the page's next animation frame (the display's pace).
void yield_for_display();

// In a loop that does not draw (the fast autoplay): returns to the page now and then, so the
// page stays responsive and its console shows the lines printed so far.
void yield_now_and_then();

}  // namespace fd
