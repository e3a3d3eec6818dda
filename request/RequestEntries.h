// Every entry of the wizard's pages that the request builder reads ("Entries of the
// other pages" and the request-file page's own members), gathered by the request-file page into
// one value. Plain C++ without Qt; texts are UTF-16 exactly as the pages hold them (no trimming,
// no change of case). Where each entry goes: RequestBuilder.h.
#pragma once

#include <cstdint>
#include <string>

namespace lumarq {

// The status of a date-time value (the framework's valid / invalid / null).
enum class DateStatus { Valid, Invalid, Null };

// A date as the query and validity pages hold it; the GUI converts its date control's value.
// Written "%Y-%m-%d" when Valid, "Invalid DateTime" when Invalid, an empty element when Null.
struct RequestDate {
    int year = 0;
    int month = 0;
    int day = 0;
    DateStatus status = DateStatus::Null;

    static RequestDate Valid(int y, int m, int d) { return {y, m, d, DateStatus::Valid}; }
    static RequestDate Invalid() { return {0, 0, 0, DateStatus::Invalid}; }
    static RequestDate Null() { return {}; }
};

struct RequestEntries {
    // Request-type page: CSelectionPagePPG::m_nRequestType. 1 modify, 2 order,
    // 3 query, 4 tag, 5 segment; any other value (0 before a choice) gives no Operation.
    std::int32_t requestType = 0;

    // Subscription-operation page: m_strAction, e.g. "CANCEL", "CHGEXP", "SETLICSZ".
    std::u16string action;

    // Subscription-selection page: m_bSingle (true: the one number m_strSubscription;
    // false: the usable lines of the list file m_strListFile).
    bool single = true;
    std::u16string subscription;
    std::u16string listFile;

    // Validity page: m_bContinuous, m_dtExpiration, m_strValidDays.
    bool continuous = false;
    RequestDate expiration;
    std::u16string validDays;

    // License-size page: m_strLicenseSize.
    std::u16string licenseSize;

    // Query-type page: m_strQueryType, the four dates, m_strTag.
    std::u16string queryType;
    RequestDate inUseStart;
    RequestDate inUseEnd;
    RequestDate lastUsedStart;
    RequestDate lastUsedEnd;
    std::u16string queryTag;

    // Subscription-order page: m_nContinuous (-1 never chosen, 0 pre-defined,
    // 1 continuous; non-zero writes "ISP"), m_strAmount, m_strValidDays, m_strTag,
    // m_strLicenseSize, m_strProductCode.
    std::int32_t orderContinuous = -1;
    std::u16string orderAmount;
    std::u16string orderValidDays;
    std::u16string orderTag;
    std::u16string orderLicenseSize;
    std::u16string orderProductCode;

    // Tagging page: m_strCommand ("CLEAR", "GET", "SET"), m_strTagValue.
    std::u16string tagCommand;
    std::u16string tagValue;

    // Segmentation page: m_strCommand ("CLEAR", "SET"), m_strVariable, m_strValue.
    std::u16string segCommand;
    std::u16string segVariable;
    std::u16string segValue;

    // Request-file page, as read from its controls when Next is pressed:
    // m_strCustomerID, m_strPath (the request folder), m_strRequestID (the request-id text),
    // m_strFileName (the name shown in the read-only field, made by RequestFileName with the
    // time of the page's last activation or customer-id edit), and m_szStartDir (the directory
    // that was current when the sheet was constructed; empty: the current directory is left
    // alone).
    std::u16string customerId;
    std::u16string path;
    std::u16string requestId;
    std::u16string fileName;
    std::u16string startDirectory;
};

}  // namespace lumarq
