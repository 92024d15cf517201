/*
 * Turns a file-type association into a MIME type definition and a desktop entry, and takes both
 * away again. Write checks the extension, builds the two texts, stores them and then has the
 * desktop tools rebuild their databases. The command passes through three layers in a fixed order:
 * SplitCommand undoes the Windows quoting, QuoteArgument applies that of Exec, and EntryString
 * adds the escapes of the file format. File names depend on the extension alone, so Remove needs
 * nothing else.
 */
#include "platform/registry/DesktopExport.h"

#include "base/Utf.h"
#include "platform/registry/DesktopIcon.h"
#include "platform/registry/RegistryClasses.h"
#include "platform/registry/WholeFile.h"
#include "system/ChildProcess.h"
#include "system/SystemError.h"

namespace {
// Works on UTF-8 bytes and changes A to Z alone; the bytes of other characters are 0x80 or above,
// so the result does not depend on the locale.
std::string LowerAscii(std::u16string_view text)
{
    std::string out = Utf16ToUtf8(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string BaseName(std::u16string_view ext)
{
    // ".TXT" becomes "fileverb-txt". The text must not be empty, as substr(1) would throw.
    return "fileverb-" + LowerAscii(ext.substr(1));
}

std::string XmlText(std::u16string_view text)
{
    std::string out;
    for (const char c : Utf16ToUtf8(text)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // control characters other than tab and line ends cannot stand in XML
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                out += c;
        }
    }
    return out;
}

// The escapes of a desktop entry's string values, applied after the quoting of Exec.
std::u16string EntryString(std::u16string_view text)
{
    std::u16string out;
    for (const char16_t c : text) {
        switch (c) {
        case u'\\':
            out += u"\\\\";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\t':
            out += u"\\t";
            break;
        default:
            // Control characters without an escape of their own are dropped, so no value can break
            // its line.
            if (c >= 0x20 && c != 0x7F)
                out += c;
        }
    }
    // Readers skip blanks after the "=", so a leading space survives only as "\s".
    if (!out.empty() && out.front() == u' ')
        out.replace(0, 1, u"\\s");
    return out;
}

std::u16string QuoteArgument(std::u16string_view argument)
{
    std::u16string out = u"\"";
    for (const char16_t c : argument) {
        // Inside the double quotes of Exec these four need a backslash, and a lone "%" would start
        // a field code, so it is doubled. EntryString then doubles each backslash again: a\b
        // becomes "a\\b" here and "a\\\\b" in the file.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        else if (c == u'%')
            out += u'%';
        out += c;
    }
    return out + u"\"";
}

// The file name without its suffix, "editor" for "/opt/editor.sh"; the progId stands in when the
// command is empty or yields no name.
std::u16string ProgramName(const TDesktopAssociation& association)
{
    const std::vector<std::u16string> arguments = TDesktopExport::SplitCommand(association.command);
    if (!arguments.empty()) {
        const std::filesystem::path program(Utf16ToUtf8(arguments.front()));
        if (!program.stem().empty())
            return Utf8ToUtf16(program.stem().string());
    }
    return association.progId;
}

// Runs a desktop tool when it is installed and waits for it; its result does not matter, the files
// are in place either way.
void RunTool(const char* tool, const std::filesystem::path& folder)
{
    // With an error code, a folder that is missing or cannot be examined counts as "no folder"
    // instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return;
    try {
        TProcessOptions options;
        options.discardOutput = true;
        TChildProcess::Start({tool, folder.native()}, options).Wait();
    } catch (const ESystemError&) {
        // not installed, or not to be started
    }
}

void RefreshDatabases(const std::filesystem::path& dataFolder)
{
    RunTool("update-mime-database", dataFolder / "mime");
    RunTool("update-desktop-database", dataFolder / "applications");
}
} // namespace

namespace TDesktopExport {
std::u16string MimeType(std::u16string_view ext)
{
    // ".TXT" gives "application/x-txt"; an empty extension is let through here without throwing.
    return u"application/x-" + Utf8ToUtf16(LowerAscii(ext.substr(ext.empty() ? 0 : 1)));
}

std::filesystem::path MimeFile(const std::filesystem::path& dataFolder, std::u16string_view ext)
{
    return dataFolder / "mime" / "packages" / (BaseName(ext) + ".xml");
}

std::filesystem::path DesktopFile(const std::filesystem::path& dataFolder, std::u16string_view ext)
{
    return dataFolder / "applications" / (BaseName(ext) + ".desktop");
}

std::string MimeXml(const TDesktopAssociation& association)
{
    // The type name is in lower case while the glob keeps the extension as given; shared-mime-info
    // compares globs without regard to case by default.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\""
        + XmlText(MimeType(association.ext))
        + "\">\n"
          "    <comment>"
        + XmlText(association.description)
        + "</comment>\n"
          "    <glob pattern=\"*"
        + XmlText(association.ext)
        + "\"/>\n"
          "  </mime-type>\n"
          "</mime-info>\n";
}

std::string DesktopEntry(const TDesktopAssociation& association)
{
    std::u16string entry = u"[Desktop Entry]\nType=Application\n";
    entry += u"Name=" + EntryString(ProgramName(association)) + u"\n";
    if (!association.description.empty())
        entry += u"Comment=" + EntryString(association.description) + u"\n";
    entry += u"Exec=" + EntryString(DesktopExec(association.command)) + u"\n";
    // Must name the very type that MimeXml declares, as this line is what ties the program to the
    // files.
    entry += u"MimeType=" + MimeType(association.ext) + u";\n";
    // ImageFile gives an empty path when it finds no image; that is not absolute, so the Icon line
    // is left out, as it is for a relative path.
    const std::filesystem::path icon = TDesktopIcon::ImageFile(Utf16ToUtf8(association.iconFile));
    if (icon.is_absolute())
        entry += u"Icon=" + EntryString(Utf8ToUtf16(icon.string())) + u"\n";
    // Keeps the entry out of the menus while it can still open files of its type.
    entry += u"NoDisplay=true\n";
    return Utf16ToUtf8(entry);
}

std::vector<std::u16string> SplitCommand(std::u16string_view command)
{
    std::vector<std::u16string> arguments;
    std::size_t i = 0;
    while (i < command.size()) {
        while (i < command.size() && (command[i] == u' ' || command[i] == u'\t'))
            ++i;
        // Blanks at the end add no argument, whereas a pair of quotes with nothing between them
        // adds an empty one.
        if (i >= command.size())
            break;
        std::u16string argument;
        bool quoted = false;
        std::size_t backslashes = 0;
        for (; i < command.size(); ++i) {
            const char16_t c = command[i];
            // Backslashes are only counted for now, because their meaning depends on whether a
            // quote follows.
            if (c == u'\\') {
                ++backslashes;
                continue;
            }
            if (c == u'"') {
                // Before a quote, each pair of backslashes stands for one, and an odd one left
                // over makes the quote literal: three and a quote give \". With none left over, a
                // doubled quote inside quotes gives one quote and the quoting goes on; otherwise
                // the quote just switches it.
                argument.append(backslashes / 2, u'\\');
                if (backslashes % 2 == 1)
                    argument += u'"';
                else if (quoted && i + 1 < command.size() && command[i + 1] == u'"')
                    argument += command[++i];
                else
                    quoted = !quoted;
                backslashes = 0;
                continue;
            }
            // Backslashes with no quote after them are ordinary text, as in C:\dir. They must be
            // added before a blank can end the argument.
            argument.append(backslashes, u'\\');
            backslashes = 0;
            if (!quoted && (c == u' ' || c == u'\t'))
                break;
            argument += c;
        }
        // Adds backslashes that end the command line; after a blank the count is already 0.
        argument.append(backslashes, u'\\');
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::u16string DesktopExec(std::u16string_view command)
{
    std::u16string exec;
    for (const std::u16string& argument : SplitCommand(command)) {
        if (!exec.empty())
            exec += u' ';
        // Field codes may not stand inside quotes, so "%f" goes in bare, and only for an argument
        // that is the placeholder as a whole.
        exec += (argument == u"%1" || argument == u"%L" || argument == u"%l") ? u"%f" : QuoteArgument(argument);
    }
    return exec;
}

void Write(const std::filesystem::path& dataFolder, const TDesktopAssociation& association)
{
    // The extension becomes part of both file names, so it is checked before any path is built.
    if (!TRegistryClasses::IsPlainExtension(association.ext))
        return;
    TWholeFile::Write(MimeFile(dataFolder, association.ext), MimeXml(association));
    TWholeFile::Write(DesktopFile(dataFolder, association.ext), DesktopEntry(association));
    // Comes last because the tools read the folders and must find both files in place.
    RefreshDatabases(dataFolder);
}

void Remove(const std::filesystem::path& dataFolder, std::u16string_view ext)
{
    if (!TRegistryClasses::IsPlainExtension(ext))
        return;
    // Both removals run before the results are combined; joining the calls with || would skip the
    // second once the first succeeded. With nothing removed, the refresh is spared.
    const bool mimeRemoved = TWholeFile::Remove(MimeFile(dataFolder, ext));
    const bool desktopRemoved = TWholeFile::Remove(DesktopFile(dataFolder, ext));
    if (mimeRemoved || desktopRemoved)
        RefreshDatabases(dataFolder);
}
} // namespace TDesktopExport
