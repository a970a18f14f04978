/*
 * Sends the report on show by e-mail. It renders the report as HTML lines into a temporary
 * qfo-mail folder and joins them into one page with the style sheet inline and the picture line
 * taken out. It writes that page to a file named after the caption and hands it, with the picture,
 * to the mail client. A mail error adds the saved page's path to its message; any other exception
 * shows only its text.
 */
#include "ui/output/ReportMail.h"

#include "platform/AtomicFile.h"
#include "platform/MailClient.h"
#include "reports/HtmlExport.h"
#include "reports/HtmlPages.h"
#include "reports/Report.h"
#include "reports/ReportTree.h"
#include "ui/output/ActiveReportSource.h"
#include "ui/services/AppServices.h"
#include "ui/widgets/ChartPicture.h"
#include "ui/widgets/QtText.h"

#include <QDir>
#include <algorithm>
#include <cctype>
#include <filesystem>

namespace qfo {

namespace {

// A caption as a file name: characters a file name cannot hold become "_".
std::string CaptionFileName(std::string_view caption) {
    std::string name;
    for (char c : caption)
        name += c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 ? '_' : c;
    return name.empty() ? "report" : name;
}

// The report page with its style sheet inside and without the picture, which travels as an attachment.
std::string MailPage(const std::vector<std::string>& lines, bool& hasPicture) {
    std::string page;
    bool styled = false;
    hasPicture = false;
    const std::string text = ReportPage(lines);
    // The page is walked line by line on CRLF ends, each line keeping its own end; a last line
    // without one runs to the end of the text.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find("\r\n", start);
        end = end == std::string::npos ? text.size() : end + 2;
        const std::string_view line(text.data() + start, end - start);
        start = end;
        // Only the first stylesheet link is replaced by the inline styles, and only the first line
        // holding an image tag is dropped, whole; later ones are copied as they are.
        if (!styled && line.find(R"(rel="stylesheet")") != std::string_view::npos) {
            page += "<style type=\"text/css\"><!--\r\n" + StyleSheet() + "--></style>\r\n";
            styled = true;
        } else if (!hasPicture && line.find("<img src") != std::string_view::npos) {
            hasPicture = true;
        } else {
            page += line;
        }
    }
    return page;
}

} // namespace

void SendReportByEmail(TActiveReportSource& source, TAppServices& services) {
    const TReport* active = source.ActiveReport();
    if (!active)
        return;
    // A negative report index counts as 0. The bookmark tree's entry with that index supplies the
    // node; without one, a node is made from the report's own description.
    const int index = std::max(0, active->GetReportIndex());
    const std::vector<TReportTreeEntry> nodes = ReportTreeEntries(&source.Bookmarks());
    const auto found = std::find_if(nodes.begin(), nodes.end(),
                                    [index](const TReportTreeEntry& node) { return node.Index == index; });
    TReportTreeEntry node;
    node.Index = index;
    node.Caption = active->GetDescription();
    if (found != nodes.end())
        node = *found;
    std::string pageFile;
    try {
        const std::string folder = ToStdString(QDir::temp().filePath(QStringLiteral("qfo-mail")));
        std::filesystem::create_directories(folder);
        THtmlExportHooks hooks;
        hooks.WriteChart = [](const TReport& report, const std::string& title, const std::string& fileName) {
            return WriteChartPicture(report, title, fileName);
        };
        std::vector<std::string> lines;
        THtmlExport::RenderNode(source.ReportWindow(), active, node, folder, hooks, lines);
        bool hasPicture = false;
        const std::string page = MailPage(lines, hasPicture);
        TMail mail;
        mail.Subject = "QFO Report: " + node.Caption;
        mail.Body = "Quarry Fen Orbit report: " + node.Caption + "\r";
        // The picture is attached by report index, so index 7 gives qfo-mail/7.png, and it goes
        // ahead of the page itself.
        if (hasPicture)
            mail.Attachments.push_back(folder + "/" + std::to_string(index) + ".png");
        pageFile = folder + "/" + CaptionFileName(node.Caption) + ".html";
        WriteFileAtomically(pageFile, page);
        mail.Attachments.push_back(pageFile);
        SendEMail(mail);
    } catch (const EMailError& error) {
        // The page stays in the temporary folder, so the user can still attach it by hand.
        services.Prompter.ShowError(std::string(error.what()) + "\nThe report was saved as " + pageFile +
                                    ".");
    } catch (const std::exception& error) {
        services.Prompter.ShowError(error.what());
    }
}

} // namespace qfo
