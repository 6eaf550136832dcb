// Why a record of a channel gets a concentration or not: the walk of the drift correction over one
// channel, told record by record instead of computed.
#pragma once

#include <vector>

#include "measurement/tables.h"

namespace torvel {

enum class Standing {
    Reference,             // a reference record: never gets a concentration
    BeforeFirstReference,  // no reference record before it
    AfterLastReference,    // no reference record after it: the walk of the channel ends there
    Bracketed,             // computed from the references at previous and next
};

struct RecordStanding {
    Standing standing;
    int previous = -1;  // for Bracketed: the last reference record before it
    int next = -1;      // for Bracketed: the first reference record after it
};

// One entry per record, in index order.
std::vector<RecordStanding> standingsOf(const std::vector<Measurement>& records);

}  // namespace torvel
