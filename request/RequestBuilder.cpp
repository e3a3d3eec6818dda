#include "request/RequestBuilder.h"

#include "request/IndentDocument.h"
#include "request/RequestRules.h"
#include "request/SubscriptionList.h"
#include "xml/XmlDoc.h"

#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

#ifndef LUMARQ_SCHEMA_HOST
#error "LUMARQ_SCHEMA_HOST must be defined by the build (CMake cache variable)"
#endif

namespace lumarq {

namespace {

constexpr std::u16string_view kDeclaration = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

void Report(const RequestProgress& progress, std::u16string_view status, int position) {
    if (progress) progress(status, position);
}

std::u16string FormatDate(const RequestDate& date) {
    switch (date.status) {
    case DateStatus::Null:
        return {};
    case DateStatus::Invalid:
        return u"Invalid DateTime";
    case DateStatus::Valid:
        break;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
    return FromUtf8(buffer);
}

// The builder's pattern: containers are inserted and entered, values inserted,
// all with XINS_CHILD. The first refusal of the engine (only its text limit refuses what the
// builder writes) stops every later step: what follows would land in the wrong place.
class Writer {
public:
    explicit Writer(CXmlDoc& doc) : m_doc(doc) {}

    void Open(std::u16string_view name) {
        m_ok = m_ok && m_doc.InsertElement(name, nullptr, XINS_CHILD) && m_doc.EnterElement();
    }
    void Empty(std::u16string_view name) { m_ok = m_ok && m_doc.InsertElement(name, nullptr, XINS_CHILD); }
    void Value(std::u16string_view name, const std::u16string& value) {
        m_ok = m_ok && m_doc.InsertElement(name, value, XINS_CHILD);
    }
    void Leave(int times = 1) {
        for (int i = 0; i < times; ++i) m_ok = m_ok && m_doc.LeaveElement();
    }
    bool Ok() const { return m_ok; }

private:
    CXmlDoc& m_doc;
    bool m_ok = true;
};

// The subscriptions of a branch: the one number, or the usable lines of the list file.
class Subscriptions {
public:
    explicit Subscriptions(const RequestEntries& e) : m_single(e.single), m_number(e.subscription) {
        if (!m_single) m_opened = m_reader.Open(e.listFile);
    }
    bool Opened() const { return m_single || m_opened; }
    bool Next(const std::u16string*& number) {
        if (m_single) {
            if (m_done) return false;
            m_done = true;
            number = &m_number;
            return true;
        }
        if (!m_opened || !m_reader.Next(m_line)) return false;
        number = &m_line;
        return true;
    }
    bool Failed() const { return !m_single && (!m_opened || m_reader.failed()); }
    const std::u16string& Error() const { return m_reader.error(); }

private:
    bool m_single;
    const std::u16string& m_number;
    bool m_done = false;
    bool m_opened = false;
    SubscriptionListReader m_reader;
    std::u16string m_line;
};

enum class Group { None, A, B, C };

Group ActionGroup(std::u16string_view action) {
    for (std::u16string_view word : {u"CANCEL", u"EXPIRE", u"RESETKEY", u"REACTIVATE", u"SUSPEND", u"TERMINATE"})
        if (action == word) return Group::A;
    if (action == u"CHGEXP" || action == u"RESTORE") return Group::B;
    if (action == u"SETLICSZ") return Group::C;
    return Group::None;
}

std::u16string TooLongReason() {
    return u"The request would be longer than " + FromUtf8(std::to_string(CXmlDoc::MaxTextLength())) +
           u" characters, the most a request document can hold.";
}

}  // namespace

std::u16string SchemaLocation() {
    return u"http://" + FromUtf8(LUMARQ_SCHEMA_HOST) + u"/distribution/schema/Subscription-1-3.xsd";
}

std::u16string FinishMessage(std::u16string_view fullPath) {
    std::u16string text = u"Congratulations!\n\nYour request file has been created in:\n";
    text += fullPath;
    text +=
        u".\n\nYou can view the content of the request by selecting \n'View request' button.\n\n"
        u"If you have a working SSH connection, you can send requests\nand get back acknowledgements "
        u"from the service platform.\nSelect 'Send request' or 'Get acknowledgements' button.";
    return text;
}

std::u16string RequestFullPath(std::u16string_view folder, std::u16string_view fileName) {
    std::u16string path(folder);
    path.push_back(u'/');
    path += fileName;
    return path;
}

namespace {

// Runs `work` and answers false when memory ran out in it: std::bad_alloc, or std::length_error
// from a text or table grown past what the library can hold (a 32-bit build reaches that bound
// before its address space is gone). Either way the request does not fit in this process.
template <class Work>
bool WithinMemory(Work&& work) {
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return false;
}

// A list of n numbers makes a document of about 110 to 220 units per number before it is laid
// out and up to about 300 after (the re-indenter lays it out in the same buffer), and 2 records
// per number (the summary query) or 5 to 6 (the rest); making room once spares the copies of a
// text and a table that grow step by step. Room never written costs no resident memory, but it
// does cost address space and, where the system counts it, commit charge: room that cannot be
// had is no failure, the document keeps what it got and grows as it goes.
void ReserveForList(CXmlDoc& doc, const RequestEntries& e) {
    if (e.single) return;
    struct stat st {};
    if (::stat(ToUtf8(e.listFile).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    const long long lines = st.st_size / 25 + 1;  // 24 characters and a line end
    if (1024 + lines * 140 > CXmlDoc::MaxTextLength() / 2) return;  // lists this long grow as they go
    const long long units = std::min<long long>(1024 + lines * 320, CXmlDoc::MaxTextLength() / 2);
    const long long perLine = e.requestType == 3 ? 2 : 6;
    const auto records = static_cast<std::int32_t>(16 + lines * perLine);
    WithinMemory([&] { doc.Reserve(static_cast<std::int32_t>(units), records); });
}

// A failed document: nothing in it may be saved; the numbers given out so far stay used.
RequestDocumentResult Refusal(RequestFailure failure, std::uint32_t number, std::u16string error = {}) {
    RequestDocumentResult result;
    result.failure = failure;
    result.nextNumber = static_cast<std::int32_t>(number);
    result.error = std::move(error);
    return result;
}

// BuildRequestDocument without its memory guard; `number` is the running number.
RequestDocumentResult BuildDocument(CXmlDoc& doc, const RequestEntries& e, std::int32_t startNumber,
                                    std::uint32_t& number, const RequestProgress& progress) {
    RequestDocumentResult result;
    auto takeNumber = [&number] {
        const auto current = static_cast<std::int32_t>(number);
        ++number;
        return FormatRequestNumberSigned(current);
    };

    // A refusal of the engine's text limit: the document is incomplete and must not be saved.
    auto tooLong = [&](std::u16string reason) { return Refusal(RequestFailure::TooLong, number, std::move(reason)); };

    // Step 10 and 11: the header. SetText answers false for the declaration alone (no root
    // element); only a text it refused leaves the document without it.
    Report(progress, kStatusConstructing, 1);
    doc.SetText(std::u16string(kDeclaration));
    if (doc.GetText().size() != kDeclaration.size()) return tooLong(TooLongReason());
    const bool header = doc.InsertElement(u"SubscriptionNotification", nullptr, 0) &&
                        doc.SetAttribute(doc.GetCurrentPos(), u"xmlns:xsi", kXsiNamespace) &&
                        doc.SetAttribute(doc.GetCurrentPos(), u"xsi:noNamespaceSchemaLocation", SchemaLocation()) &&
                        doc.EnterElement() && doc.InsertElement(u"ProtocolVersion", u"1.3", 0) &&
                        doc.InsertElement(u"CustomerID", e.customerId, 0) && doc.LeaveElement();
    if (!header) return tooLong(TooLongReason());

    // Step 12 and 13: the request.
    Report(progress, kStatusDetermining, 2);
    Writer w(doc);
    bool added = false;      // the branch added elements (IndentDocument follows)
    bool listFailed = false;
    // Room for a list is made at its first usable line: a list without one, however long, gets none.
    bool roomMade = false;
    auto makeRoom = [&] {
        if (roomMade) return;
        roomMade = true;
        ReserveForList(doc, e);
    };

    // One Operation per subscription; `body` writes the request element's children.
    auto perSubscription = [&](std::u16string_view request, auto&& body) {
        Report(progress, kStatusProcessing, 3);
        Subscriptions subs(e);
        const std::u16string* s = nullptr;
        while (w.Ok() && subs.Next(s)) {
            makeRoom();
            w.Open(u"Operation");
            w.Open(request);
            body(*s);
            w.Leave(2);
            ++result.operations;
        }
        if (!w.Ok()) return;  // the limit refused it; the list is not read further
        if (subs.Failed()) {
            listFailed = true;
            result.error = subs.Error();
            return;
        }
        added = true;
    };

    switch (e.requestType) {
    case 1: {  // modify
        const Group group = ActionGroup(e.action);
        if (group == Group::None) break;
        const bool withDate = group == Group::B && e.continuous;
        const std::u16string date = withDate ? FormatDate(e.expiration) : std::u16string();
        perSubscription(u"ChangeRequest", [&](const std::u16string& sub) {
            w.Value(u"Action", e.action);
            if (group == Group::B) {
                if (withDate) w.Value(u"ExpirationDate", date);
                else w.Value(u"ValidDays", e.validDays);
            } else if (group == Group::C) {
                w.Value(u"LicenseSize", e.licenseSize);
            }
            w.Value(u"Subscription", sub);
            w.Value(u"ISPRequestId", takeNumber());
        });
        break;
    }
    case 2: {  // order
        Report(progress, kStatusProcessing, 3);
        const bool normal = e.orderContinuous == 0;
        w.Open(u"Operation");
        w.Open(u"LicenseKeyRequest");
        w.Value(u"LicenseKeysOrdered", e.orderAmount);
        w.Value(u"LicenseKeyType", e.orderProductCode);
        w.Value(u"SubscriptionType", normal ? u"NORMAL" : u"ISP");
        if (normal) w.Value(u"SubscriptionValidPeriod", e.orderValidDays);
        w.Value(u"LicenseKeyTag", e.orderTag);
        w.Value(u"LicenseSize", e.orderLicenseSize);
        w.Leave(2);
        result.operations = 1;
        added = true;
        break;
    }
    case 3: {  // query
        if (e.queryType == u"SubscriptionSummaryQuery") {
            Report(progress, kStatusProcessing, 3);
            Subscriptions subs(e);
            if (!subs.Opened()) {
                listFailed = true;
                result.error = subs.Error();
                break;
            }
            w.Open(u"Operation");
            w.Open(u"QueryRequest");
            const std::u16string* s = nullptr;
            while (w.Ok() && subs.Next(s)) {
                makeRoom();
                w.Open(u"SubscriptionSummaryQuery");
                w.Value(u"Subscription", *s);
                w.Leave();
            }
            if (w.Ok() && subs.Failed()) {
                listFailed = true;
                result.error = subs.Error();
                break;
            }
            w.Leave();
            result.operations = 1;
            added = true;
        } else if (e.queryType == u"KeytagSummaryQuery") {
            w.Open(u"Operation");
            w.Open(u"QueryRequest");
            w.Empty(u"KeytagSummaryQuery");
            result.operations = 1;
            added = true;
        } else {
            const bool inUse = e.queryType == u"SubscriptionsInUseQuery";
            if (!inUse && e.queryType != u"SubscriptionsLastUsedQuery") break;
            w.Open(u"Operation");
            w.Open(u"QueryRequest");
            w.Open(e.queryType);
            w.Value(u"StartDate", FormatDate(inUse ? e.inUseStart : e.lastUsedStart));
            w.Value(u"EndDate", FormatDate(inUse ? e.inUseEnd : e.lastUsedEnd));
            if (!e.queryTag.empty()) w.Value(u"ISPKeyTag", e.queryTag);
            result.operations = 1;
            added = true;
        }
        break;
    }
    case 4: {  // tag
        const bool set = e.tagCommand == u"SET";
        perSubscription(u"KeyTagRequest", [&](const std::u16string& sub) {
            w.Value(u"Subscription", sub);
            w.Value(u"KeyTagCmd", e.tagCommand);
            if (set) w.Value(u"ISPKeyTag", e.tagValue);
            w.Value(u"ISPRequestId", takeNumber());
        });
        break;
    }
    case 5: {  // segment
        const bool set = e.segCommand == u"SET";
        perSubscription(u"SegmentationRequest", [&](const std::u16string& sub) {
            w.Value(u"SegCmd", e.segCommand);
            w.Value(u"SegVariable", e.segVariable);
            if (set) w.Value(u"SegValue", e.segValue);
            w.Value(u"Subscription", sub);
        });
        break;
    }
    default:
        break;
    }

    if (listFailed) {
        result.ok = false;
        result.failure = RequestFailure::ListFile;
        result.nextNumber = startNumber;  // no file, so no number given out
        result.operations = 0;
        return result;
    }
    if (!w.Ok()) return tooLong(TooLongReason());
    if (added) {
        std::u16string why;
        if (!::IndentDocument(doc, &why)) return tooLong(std::move(why));
    }
    result.ok = true;
    result.layout = added ? RequestLayout::Indented : RequestLayout::HeaderOnly;
    result.nextNumber = static_cast<std::int32_t>(number);
    return result;
}

}  // namespace

RequestDocumentResult BuildRequestDocument(CXmlDoc& doc, const RequestEntries& e, std::int32_t startNumber,
                                           const RequestProgress& progress) {
    std::uint32_t number = static_cast<std::uint32_t>(startNumber);  // wraps like the 32-bit long
    RequestDocumentResult result;
    // Nothing is allocated for the refusal: memory may still be short while `doc` holds it.
    if (!WithinMemory([&] { result = BuildDocument(doc, e, startNumber, number, progress); }))
        return Refusal(RequestFailure::Memory, number);
    return result;
}

namespace {

std::u16string ErrnoText(int error) { return FromUtf8(std::strerror(error)); }

// Saves the document into a private folder of its own (mode 0700, made with mkdtemp) beside the
// final file, then renames it over the final name: no partial file is ever seen under that name,
// and nobody else can put anything in the way of the write. On failure nothing is left behind
// and `reason` holds the system's text (the engine's report when its own write failed); also
// when memory runs out on the way, which passes on as std::bad_alloc.
bool SaveAtomically(CXmlDoc& doc, const std::u16string& fullPath, std::u16string& reason,
                    std::u16string& report) {
    const std::string finalPath = ToUtf8(fullPath);
    const auto slash = finalPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : finalPath.substr(0, slash + 1);
    // Both names are made before the folder exists, so that its removal needs no memory.
    std::string tempPath = folder + ".lumarq-XXXXXX/request";
    std::string privateDir = tempPath.substr(0, tempPath.size() - 8);
    if (::mkdtemp(privateDir.data()) == nullptr) {
        // The same text the engine gives when it cannot open the file (strerror of errno).
        reason = ErrnoText(errno);
        return false;
    }
    tempPath.replace(0, privateDir.size(), privateDir);  // the same length: in place
    struct Removal {
        const std::string& file;
        const std::string& dir;
        ~Removal() {
            ::unlink(file.c_str());
            ::rmdir(dir.c_str());
        }
    } removal{tempPath, privateDir};
    if (!doc.SaveFile(FromUtf8(tempPath))) {
        reason = doc.GetMessageText();
        return false;
    }
    // Copied before the rename: memory running out after it would call a file in place unwritten.
    std::u16string savedReport = doc.GetMessageText();
    if (::rename(tempPath.c_str(), finalPath.c_str()) != 0) {
        reason = ErrnoText(errno);
        return false;
    }
    report = std::move(savedReport);
    return true;
}

void ChangeToStartDirectory(const std::u16string& dir) {
    if (dir.empty()) return;
    const std::string native = ToUtf8(dir);
    if (::chdir(native.c_str()) != 0) {
        // Reported nowhere; the build goes on.
    }
}

}  // namespace

RequestResult BuildRequest(const RequestEntries& e, const RequestProgress& progress) {
    RequestResult result;
    Report(progress, u"", 0);
    ChangeToStartDirectory(e.startDirectory);  // step 6

    result.storeCustomerId = e.customerId;
    result.storePath = e.path;
    const std::int32_t start = StartRequestNumber(e.requestId);  // step 8
    result.nextRequestId = FormatRequestNumberUnsigned(start);
    result.fullPath = RequestFullPath(e.path, e.fileName);  // step 9

    auto finish = [&] {
        ChangeToStartDirectory(e.startDirectory);  // step 18
        Report(progress, u"", kProgressHigh);      // step 17: empty status, bar full
        return result;
    };

    if (ContainsXmlForbiddenChar(e.customerId)) {
        result.failure = RequestFailure::CustomerId;
        result.reason = u"The customer ID contains a character that cannot be written into a request file.";
        return finish();
    }

    RequestDocumentResult built;
    built.nextNumber = start;
    bool saved = false;
    std::u16string reason;
    const bool fitted = WithinMemory([&] {
        CXmlDoc doc;
        built = BuildRequestDocument(doc, e, start, progress);
        if (!built.ok) return;
        Report(progress, kStatusSaving, 4);                                      // step 14
        saved = SaveAtomically(doc, result.fullPath, reason, result.saveReport);  // step 15
    });
    // The document is gone by now, and its memory with it: the texts below can be made.
    result.nextRequestId = FormatRequestNumberUnsigned(built.nextNumber);  // step 16
    const RequestFailure failure = fitted ? built.failure : RequestFailure::Memory;
    if (failure == RequestFailure::Memory || failure == RequestFailure::TooLong) {
        // Like a failed save: nothing written, the numbers given out stay used.
        result.failure = failure;
        result.reason = failure == RequestFailure::Memory ? u"There was not enough memory to make the request."
                                                          : built.error;
        return finish();
    }
    if (failure == RequestFailure::ListFile) {
        result.failure = RequestFailure::ListFile;
        result.reason = u"The subscription list file \"" + e.listFile + u"\" could not be read: " + built.error;
        return finish();
    }
    result.operations = built.operations;
    if (saved) {
        result.ok = true;
        result.finishMessage = FinishMessage(result.fullPath);  // step 20
    } else {
        result.failure = RequestFailure::Save;
        result.reason = reason;
    }
    return finish();
}

}  // namespace lumarq
