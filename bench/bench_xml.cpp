// The XML engine beside pugixml: build the request-shaped tree in memory (the header elements,
// then one Operation/ChangeRequest with three children per subscription), lay it out (ours
// re-indents with IndentDocument; pugixml indents while saving) and save it. No list file is
// read: this is the engine alone. Both files are compared byte for byte.
//
//   bench_xml [--sizes=10000,100000,1000000] [--repeat=7] [--large]   the report (--large adds
//                                                                      3,000,000)
//   bench_xml --one-case ours|pugixml N DIR   one run in this process (what the report starts)
#include "FreshRuns.h"

#include "request/IndentDocument.h"
#include "xml/XmlDoc.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kNamespace = "http://www.w3.org/2001/XMLSchema-instance";
const char* const kLocation = "http://parvane.example/distribution/schema/Subscription-1-3.xsd";

std::string OutputPath(const std::string& engine, long n, const std::string& dir) {
    return dir + "/" + engine + "_" + std::to_string(n) + ".xml";
}

// The subscription number and request id of subscription i, as 8-bit text.
void Values(long i, char* subscription, char* id) {
    std::snprintf(subscription, 32, "AAAA-BBBB-CCCC-DDDD-%04ld", i % 10000);
    std::snprintf(id, 24, "%ld", i + 1);
}

std::u16string Wide(const char* s) {
    std::u16string out;
    for (; *s; ++s) out.push_back(static_cast<unsigned char>(*s));
    return out;
}

// Our engine, the way the request builder uses it.
void RunOurs(long subscriptions, const std::string& path) {
    CXmlDoc doc;
    doc.SetText(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    doc.InsertElement(u"SubscriptionNotification", nullptr, 0);
    doc.SetAttribute(doc.GetCurrentPos(), u"xmlns:xsi", Wide(kNamespace));
    doc.SetAttribute(doc.GetCurrentPos(), u"xsi:noNamespaceSchemaLocation", Wide(kLocation));
    doc.EnterElement();
    doc.InsertElement(u"ProtocolVersion", u"1.3", 0);
    doc.InsertElement(u"CustomerID", u"12345", 0);
    doc.LeaveElement();
    char sub[32], id[24];
    std::u16string wsub, wid;
    for (long i = 0; i < subscriptions; ++i) {
        Values(i, sub, id);
        wsub.clear();
        wid.clear();
        for (const char* p = sub; *p; ++p) wsub.push_back(static_cast<unsigned char>(*p));
        for (const char* p = id; *p; ++p) wid.push_back(static_cast<unsigned char>(*p));
        doc.InsertElement(u"Operation", nullptr, XINS_CHILD);
        doc.EnterElement();
        doc.InsertElement(u"ChangeRequest", nullptr, XINS_CHILD);
        doc.EnterElement();
        doc.InsertElement(u"Action", u"CANCEL", XINS_CHILD);
        doc.InsertElement(u"Subscription", wsub, XINS_CHILD);
        doc.InsertElement(u"ISPRequestId", wid, XINS_CHILD);
        doc.LeaveElement();
        doc.LeaveElement();
    }
    IndentDocument(doc);
    std::u16string wpath;
    for (char c : path) wpath.push_back(static_cast<unsigned char>(c));
    if (!doc.SaveFile(wpath)) std::abort();
}

void RunPugi(long subscriptions, const std::string& path) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("SubscriptionNotification");
    root.append_attribute("xmlns:xsi") = kNamespace;
    root.append_attribute("xsi:noNamespaceSchemaLocation") = kLocation;
    root.append_child("ProtocolVersion").text() = "1.3";
    root.append_child("CustomerID").text() = "12345";
    char sub[32], id[24];
    for (long i = 0; i < subscriptions; ++i) {
        Values(i, sub, id);
        pugi::xml_node req = root.append_child("Operation").append_child("ChangeRequest");
        req.append_child("Action").text() = "CANCEL";
        req.append_child("Subscription").text() = sub;
        req.append_child("ISPRequestId").text() = id;
    }
    bench::SavePugixml(doc, path);
}


}  // namespace

int main(int argc, char** argv) {
    const bench::Program program{
        "XML engine (bench_xml)",
        "A run: build the request-shaped tree in memory, lay it out and save it (no list file).",
        OutputPath,
        [](long, const std::string&) {},
        [](const std::string& engine, long n, const std::string& dir) {
            engine == bench::kOurs ? RunOurs(n, OutputPath(engine, n, dir)) : RunPugi(n, OutputPath(engine, n, dir));
        },
    };
    return bench::Main(argc, argv, program);
}
