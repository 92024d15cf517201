/*
 * Runs a list of steps over the lines of a mail and supplies the ready-made steps for it.
 * WalkLines offers each line to the current step, whose action stores a value and tells whether to
 * go on, stay or reject. The step makers capture their targets by reference and their headings as
 * views, so both must outlive the step list. WalkItemBlock is a separate loop for the repeated
 * groups and products, driven by two callbacks.
 */
#include "order/OrderMailWalk.h"

#include "order/OrderParser.h"

#include <memory>

namespace OrderParser {
namespace {

bool Awaits(const TWalkStep& step, std::u16string_view line)
{
    return step.heading.empty() || BeginsWith(line, step.heading);
}

} // namespace

// Returns complete only when the last step has answered next; a step that still answers stay when
// the lines run out gives incomplete. With an empty step list the result is complete at once.
TWalkResult WalkLines(TLines lines, std::size_t start, const std::vector<TWalkStep>& steps)
{
    std::size_t step = 0;
    for (std::size_t i = start; i < lines.size() && step < steps.size(); ++i) {
        if (!Awaits(steps[step], lines[i])) {
            // Looks one step ahead only, so a single line can skip one optional step but not two
            // in a row. The skipped step's action never runs, which leaves its target as it was,
            // and the same line then goes to the next step's action.
            if (steps[step].optional && step + 1 < steps.size() && Awaits(steps[step + 1], lines[i])) {
                ++step;
            } else {
                if (steps[step].other) {
                    steps[step].other(lines[i]);
                }
                continue;
            }
        }
        // The action may move i on to the last line it used; the loop's increment then lands on
        // the line after it.
        switch (steps[step].action(lines, i)) {
        case TStepResult::next:
            ++step;
            break;
        case TStepResult::stay:
            break;
        case TStepResult::reject:
            return TWalkResult::rejected;
        }
    }
    return step == steps.size() ? TWalkResult::complete : TWalkResult::incomplete;
}

TWalkStep ValueStep(std::u16string_view heading, std::u16string& value)
{
    return {heading, [heading, &value](TLines lines, std::size_t& index) {
                value = GetHeadingValue(heading, lines[index]);
                return TStepResult::next;
            }};
}

TWalkStep RequiredValueStep(std::u16string_view heading, std::u16string& value)
{
    return {heading, [heading, &value](TLines lines, std::size_t& index) {
                value = GetHeadingValue(heading, lines[index]);
                return value.empty() ? TStepResult::reject : TStepResult::next;
            }};
}

TWalkStep DateStep(std::u16string_view heading, double& date)
{
    return {heading, [heading, &date](TLines lines, std::size_t& index) {
                return TryParseDateTime(GetHeadingValue(heading, lines[index]), date) ? TStepResult::next
                                                                                      : TStepResult::reject;
            }};
}

TWalkStep BlockStep(std::u16string_view heading, std::u16string_view stopHeading, std::u16string& value, bool trim)
{
    return {heading, [stopHeading, &value, trim](TLines lines, std::size_t& index) {
                std::size_t stop = index + 1;
                value = GetBlockText(lines, stopHeading, stop, trim);
                index = stop - 1; // the next step reads the stop line
                return TStepResult::next;
            }};
}

TWalkStep MarkStep(std::u16string_view heading)
{
    return {heading, [](TLines, std::size_t&) { return TStepResult::next; }};
}

TWalkStep CollectStep(std::u16string_view endHeading, std::function<void(TLines lines)> read)
{
    // every line from the step's start up to the end heading is one the step does not await
    auto first = std::make_shared<const std::u16string*>(nullptr);
    TWalkStep step{endHeading, [first, read](TLines lines, std::size_t& index) {
                       const std::u16string* const end = lines.data() + index;
                       read(*first == nullptr ? TLines() : TLines(*first, end));
                       *first = nullptr;
                       return TStepResult::next;
                   }};
    step.other = [first](const std::u16string& line) {
        if (*first == nullptr)
            *first = &line;
    };
    return step;
}

void WalkItemBlock(TLines lines, const std::function<std::size_t(std::size_t index)>& readShipTo,
                   const std::function<std::optional<std::size_t>(std::size_t index)>& readProduct)
{
    bool afterSeparator = true; // the first line is read as if a separator line stood before it
    bool afterProductHeading = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (afterSeparator && BeginsWith(lines[i], u"[送付先]")) {
            // The callback must not return an index before i, or lines would be read again.
            i = readShipTo(i);
            afterSeparator = afterProductHeading = false;
        } else if (afterSeparator || afterProductHeading) {
            const auto last = readProduct(i);
            if (!last) {
                return;
            }
            i = *last;
            afterSeparator = afterProductHeading = false;
        } else {
            // Reached only when no group or product is due, so separators and headings inside the
            // lines a callback consumed are not seen here.
            afterSeparator = lines[i] == u"----------";
            afterProductHeading = lines[i] == u"[商品]";
        }
    }
}

std::u16string_view LineAt(TLines lines, std::size_t index)
{
    return index < lines.size() ? std::u16string_view(lines[index]) : std::u16string_view();
}

} // namespace OrderParser
