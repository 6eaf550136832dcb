/*
 * Names a grade, counts a list's findings of one grade and picks out the gravest grade in it.
 */
#include "check/finding_types.h"

#include <algorithm>

namespace torvel {

const char* gradeName(Grade grade) {
    switch (grade) {
        case Grade::Note:
            return "note";
        case Grade::Warning:
            return "warning";
        case Grade::Error:
            return "error";
    }
    return "";
}

int Findings::count(Grade grade) const {
    return static_cast<int>(std::count_if(list.begin(), list.end(),
                                          [grade](const Finding& f) { return f.grade == grade; }));
}

// Empty for an empty list, which keeps a run without findings apart from one with notes alone.
std::optional<Grade> Findings::highest() const {
    std::optional<Grade> top;
    for (const Finding& f : list)
        if (!top || f.grade > *top) top = f.grade;
    return top;
}

}  // namespace torvel
