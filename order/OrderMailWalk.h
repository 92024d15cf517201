#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The one-pass walk over the lines of a marketplace mail that all its parsers share. The walk is in one
// step at a time, in order, never back; each line is looked at by the current step only, and a line
// that the step does not await is passed over.
namespace OrderParser {

// The lines walked, or a run of them, as they stand in the mail's body.
using TLines = std::span<const std::u16string>;

enum class TStepResult
{
    next, // the step is done
    stay, // the step awaits further lines
    reject // the mail gives no record
};

struct TWalkStep
{
    // May move index on to the last line it consumed.
    using TAction = std::function<TStepResult(TLines lines, std::size_t& index)>;

    TWalkStep(std::u16string_view stepHeading, TAction stepAction)
        : heading(stepHeading)
        , action(std::move(stepAction))
    {
    }

    // A line that begins with the heading goes to the action; an empty heading takes every line.
    std::u16string_view heading;
    TAction action;
    // An optional step lets the next step look at once at a line that it does not await.
    bool optional = false;
    // Gets the lines that the step does not await, each where it stands in the lines walked.
    std::function<void(const std::u16string& line)> other;
};

enum class TWalkResult
{
    complete, // every step was done
    incomplete, // the lines ran out first
    rejected
};

TWalkResult WalkLines(TLines lines, std::size_t start, const std::vector<TWalkStep>& steps);

// The steps in the given order, moved into the list.
template <typename... TSteps> std::vector<TWalkStep> Steps(TSteps&&... steps)
{
    std::vector<TWalkStep> list;
    list.reserve(sizeof...(steps));
    (list.push_back(std::forward<TSteps>(steps)), ...);
    return list;
}

// value := the trimmed rest of the heading's line
TWalkStep ValueStep(std::u16string_view heading, std::u16string& value);
// the same; an empty value rejects the mail
TWalkStep RequiredValueStep(std::u16string_view heading, std::u16string& value);
// the rest of the heading's line as a date-time; a text that is none rejects the mail
TWalkStep DateStep(std::u16string_view heading, double& date);
// the lines after the heading up to the stop heading, each followed by CR LF
TWalkStep BlockStep(std::u16string_view heading, std::u16string_view stopHeading, std::u16string& value, bool trim);
// a line that begins with the heading, and nothing else
TWalkStep MarkStep(std::u16string_view heading);
// Hands the lines up to the one that begins with the end heading to read.
TWalkStep CollectStep(std::u16string_view endHeading, std::function<void(TLines lines)> read);

// The walk of the item block between the separator and the asterisks. A line that begins with "[送付先]"
// right after a separator line (or at the start) begins a ship-to group, and any other line there, or
// right after "[商品]", a product. readShipTo and readProduct get the index of that line and give the
// index of the last line they consumed; a product that runs out of lines ends the block. Every other
// line only tells whether it is a separator "----------" or "[商品]".
void WalkItemBlock(TLines lines, const std::function<std::size_t(std::size_t index)>& readShipTo,
                   const std::function<std::optional<std::size_t>(std::size_t index)>& readProduct);

// The line at index, or the empty text past the end of the lines.
std::u16string_view LineAt(TLines lines, std::size_t index);

} // namespace OrderParser
