#pragma once

#include <boost/operators.hpp>

#include <set>
#include <string>

// The optional columns of the order and item CSV files. The values are stored in project files.
class TFieldOptions : private boost::equality_comparable<TFieldOptions>
{
public:
    enum TFieldOption
    {
        foWrapping = 1, // "ラッピング", order and item CSV
        foDeliveryCost = 2, // "代引料", order CSV
    };
    using TFieldOptionSet = std::set<TFieldOption>;

    explicit TFieldOptions(const TFieldOptionSet& options = {});

    bool Has(TFieldOption option) const { return m_options.contains(option); }
    TFieldOptions& Add(TFieldOption option);
    const TFieldOptionSet& GetOptions() const { return m_options; }
    bool operator==(const TFieldOptions& other) const { return m_options == other.m_options; }

    // The values in ascending order as comma text: "1,2" for both.
    std::u16string ToString() const;
    // Replaces the options by those of the comma text; other values are passed over.
    void FromString(const std::u16string& text);

private:
    TFieldOptionSet m_options;
};
