// The mbox splitter over any bytes: every mail it indexes must be read back whole, and the Thunderbird
// source never keeps a mail that the plain one passes over.
#include "platform/stream/MemoryStream.h"
#include "sources/Tthunderbirdparser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TMBOXParser plain(u"");
    plain.Parse(std::make_unique<TMemoryStream>(bytes));
    TThunderbirdParser thunderbird(u"");
    thunderbird.Parse(std::make_unique<TMemoryStream>(bytes));
    if (thunderbird.GetCount() > plain.GetCount())
        std::abort();
    std::size_t lineBytes = 0;
    for (int i = 0; i < plain.GetCount(); ++i) {
        for (const std::string& line : plain.GetMail(i))
            lineBytes += line.size();
    }
    for (int i = 0; i < thunderbird.GetCount(); ++i)
        thunderbird.GetMail(i);
    if (lineBytes > size)
        std::abort();
    return 0;
}
