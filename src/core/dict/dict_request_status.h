#pragma once

// Outcome of the dictionary lookup made for the current text.
enum Dict_request_status : int {
    dict_not_requested = 0,  // no lookup was made
    dict_refused = 1,        // the service answered without rc 0
    dict_ready = 2,          // a dictionary reply is stored
    dict_failed = 3,         // transport error, or a reply that is not JSON
};
