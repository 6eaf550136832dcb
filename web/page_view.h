// What the page shows of one run, as one JSON document that web/page.js renders without a rule of
// its own: the verdict in words from torvel's status and torvel-check's grade, the words at the
// Download button, the notes on the files, the findings as the page lists them, the cells that
// hold no concentration, and the technical details (exit statuses, the error's report line).
#pragma once

#include <string>
#include <string_view>

#include "check_view.h"
#include "torvel/torvel.h"

namespace torvel {

// The rows whose cells the view describes, as many as the page shows.
inline constexpr int PageShownRows = 5000;

struct PageRunInputs {
    std::string_view results;
    std::string_view calibration;
    std::string resultsName;  // as the user chose them, UTF-8
    std::string calibrationName;
};

// check is null when torvel-check could not finish: the page ran out of memory for it.
std::string pageView(const PageRunInputs& inputs, const RunOutcome& run, const CheckView* check);

// A finding's text as the page lists it: runs of escaped bytes longer than a reader can take in
// cut short, saying how much is left out (the whole report keeps them).
std::string summarisedText(const std::string& text);

}  // namespace torvel
