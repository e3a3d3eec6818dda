// The request builder and the request document, plain C++ without
// Qt. The request-file page (CRequestStoragePPG, GUI) gathers the entries of every page into a
// RequestEntries, calls BuildRequest with a callback for its status line and progress bar, and
// stores what the result says. The core touches no settings and shows nothing.
//
// What stays with the page (the steps the core cannot do):
//   - the wait cursor, showing the status line and progress bar, the return-page cell (step 4),
//     data exchange from and to the controls (steps 5 and 17);
//   - the settings (steps 7 and 19): store CUSTID = result.storeCustomerId, REQPATH =
//     result.storePath and REQID = result.nextRequestId (for every outcome, also a failure);
//   - CFinishPPG::m_strRequestPath = result.fullPath (always) and CFinishPPG::m_strMessage =
//     result.finishMessage (on success only);
//   - on success the page goes on to the finish page; on failure it stays and shows
//     result.reason in a message box.
// The core does the current-directory changes of steps 6 and 18 itself: with POSIX chdir to
// RequestEntries::startDirectory, before the first file is touched and again after saving
// (when startDirectory is empty the current directory is left alone). A failed chdir is ignored,
// as it always has.
#pragma once

#include "request/RequestEntries.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CXmlDoc;

namespace lumarq {

// ---- Fixed texts --------------------------------------------------------------------------------

// The status texts, exactly as users know them, typo included.
inline constexpr std::u16string_view kStatusConstructing = u"Constructing XML document...";
inline constexpr std::u16string_view kStatusDetermining = u"Determinig request type...";
inline constexpr std::u16string_view kStatusProcessing = u"Processing subscription(s)...";
inline constexpr std::u16string_view kStatusSaving = u"Saving request...";

// The progress range of the run (PBM_SETRANGE 1..4); positions 0 to 4 are reported.
inline constexpr int kProgressLow = 1;
inline constexpr int kProgressHigh = 4;

// The XML Schema instance namespace and the schema location (host from the build setting
// LUMARQ_SCHEMA_HOST) of the root's two attributes.
inline constexpr std::u16string_view kXsiNamespace = u"http://www.w3.org/2001/XMLSchema-instance";
std::u16string SchemaLocation();  // "http://" + host + "/distribution/schema/Subscription-1-3.xsd"

// The finish page's text after a successful save, with the full path in place of "%s".
std::u16string FinishMessage(std::u16string_view fullPath);

// The full path of the request file: folder + "/" + file name ("/" is always added, so a folder
// that ends with "/" gives a doubled one, which the file system accepts).
std::u16string RequestFullPath(std::u16string_view folder, std::u16string_view fileName);

// ---- The run ------------------------------------------------------------------------------------

// Status and progress: called with ("", 0) first, then each status text with its
// position (1 constructing, 2 determining, 3 processing where the kind has that step, 4 saving), and
// last with ("", 4): the status line empty and the bar full, as step 17 leaves them.
using RequestProgress = std::function<void(std::u16string_view status, int position)>;

enum class RequestFailure {
    None,        // the file was written
    CustomerId,  // the customer id holds a character that XML 1.0 forbids; nothing written
    ListFile,    // the list file could not be opened or read; nothing written
    Save,        // the file could not be written; nothing left behind
    TooLong,     // the document would pass the engine's text limit; nothing written, handled as Save
    Memory,      // memory ran out while building, laying out or saving; nothing written, handled as Save
};

struct RequestResult {
    bool ok = false;
    RequestFailure failure = RequestFailure::None;
    // Failure: the text for the page's message box. Save: the engine's report text (the system's
    // description of the error). ListFile: names the file and gives the system's description.
    // TooLong: says that the request passes the limit; Memory: that there was not enough memory
    // (for both the page names the file, as for Save).
    std::u16string reason;
    // The engine's save report on success ("N wide chars to M bytes"), empty otherwise.
    std::u16string saveReport;
    // Folder + "/" + file name, for CFinishPPG::m_strRequestPath; set for every outcome.
    std::u16string fullPath;
    // The congratulations text for CFinishPPG::m_strMessage; empty unless ok.
    std::u16string finishMessage;
    // What the page stores in its settings and shows: CUSTID and REQPATH as entered, and the new
    // request id (REQID and the request-id field), the running number in unsigned decimal.
    // A save failure advances it all the same, and so do TooLong and Memory, past the numbers the
    // run gave out before the refusal; a CustomerId or ListFile failure writes no file and gives
    // out no number, so it is the start number ("0041" -> "41", "0" -> "1").
    std::u16string storeCustomerId;
    std::u16string storePath;
    std::u16string nextRequestId;
    // The number of Operation elements written (0 for the header-only documents).
    std::int64_t operations = 0;
};

// The whole run (without the GUI's parts): builds the document,
// lays it out, and saves it to RequestFullPath(entries.path, entries.fileName) through a
// temporary file in the same folder that is renamed over the final name only when every byte
// was written (mended fault: a failed save leaves no partial request file behind; an existing
// file of the same name is replaced, never truncated in place). Running out of memory is a
// failure like the others (Memory), never an exception.
RequestResult BuildRequest(const RequestEntries& entries, const RequestProgress& progress = {});

// ---- The document alone ------------------------------------------------------------------------

enum class RequestLayout {
    Indented,    // operations added (or a list without a usable line): re-indented
    HeaderOnly,  // no operation for this kind, action or query name: saved without re-indenting
};

struct RequestDocumentResult {
    bool ok = false;  // false: see failure; error says why
    // ListFile: the list file could not be opened or read. TooLong: the engine refused to build
    // or lay out the document beyond its text limit (the document is incomplete). Memory: memory
    // ran out on the way (std::bad_alloc, or std::length_error from a text grown past what the
    // library can hold); error stays empty, nothing being allocated while the document holds it.
    RequestFailure failure = RequestFailure::None;
    RequestLayout layout = RequestLayout::HeaderOnly;
    std::int32_t nextNumber = 1;  // the running number after the last ISPRequestId given out
    std::int64_t operations = 0;
    std::u16string error;     // the system's text for the list file's failure, or the limit's
};

// The document part of the run: replaces the whole content of `doc` by the request document
// for `entries`, with the running number starting at `startNumber`, and runs
// IndentDocument when the branch added elements. `progress` gets the texts of steps 10 to 13.
// On a failure `doc` holds whatever was built so far and must not be saved.
RequestDocumentResult BuildRequestDocument(CXmlDoc& doc, const RequestEntries& entries,
                                           std::int32_t startNumber,
                                           const RequestProgress& progress = {});

}  // namespace lumarq
