#!/usr/bin/env python3
"""Writes the request core's test fixtures: the list files (lists/) and the golden request files
(golden/) of tests/request/RequestGoldenTest.cpp. Run it from anywhere; it writes beside itself.

The golden files are spelled out line by line from the documented layouts, independently of
the C++ code: each case lists its lines with their indentation level. The schema host in them is
the default of the CMake cache variable LUMARQ_SCHEMA_HOST ("parvane.example"); the test puts
the configured host in its place before comparing.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CRLF = "\r\n"
DECL = '<?xml version="1.0" encoding="UTF-8"?>'
ROOT = ('<SubscriptionNotification xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
        'xsi:noNamespaceSchemaLocation="http://parvane.example/distribution/schema/Subscription-1-3.xsd">')
END = "</SubscriptionNotification>"


def write(rel, data: bytes):
    path = os.path.join(HERE, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


# ---- list files: raw bytes ------------------------------------------------------------------
A = b"AAAA-BBBB-CCCC-DDDD-EEEE"
F = b"FFFF-GGGG-HHHH-IIII-JJJJ"
K = b"KKKK-LLLL-MMMM-NNNN-OOOO"
LISTS = {
    "crlf.txt": A + b"\r\n" + F + b"\r\n" + K + b"\r\n",
    "lf.txt": A + b"\n" + F + b"\n" + K + b"\n",
    # The documented example: a usable line, an empty line, lower case with a final blank, a blank in
    # place of a dash (23 characters without it), a last line without line end.
    "documented_example.txt": A + b"\n\naaaa-bbbb-cccc-dddd-eeee \nAAAA BBBB-CCCC-DDDD-EEEE\n" + F,
    "blanks.txt": b"  AAAA-BBBB-CCCC -DDDD-EEEE  \r\n F F F F-GGGG-HHHH-IIII-JJJJ\n",
    "tabs.txt": b"AAAA-BBBB-CCCC-DDDD-EEE\t\n\tAAAA-BBBB-CCCC-DDDD-EEEE\nFFFF-GGGG-HHHH-IIII-JJJJ\n",
    "ctrlz.txt": A + b"\r\n" + F + b"\x1a" + K + b"\r\n",
    "ctrlz_first.txt": b"\x1a" + A + b"\r\n",
    "latin1.txt": b"\xc4\xc4\xc4\xc4-BBBB-CCCC-DDDD-EEE\xe9\r\n" + F + b"\r\n",
    "short_long.txt": (b"AAAA-BBBB-CCCC-DDDD-EEE\r\n" + A + b"E\r\n" + A + b"\r\n"
                       + b"X" * 100000 + b"\r\n" + b"" + F + b"\r\n"),
    "duplicates.txt": A + b"\r\n" + A + b"\r\n" + F + b"\r\n" + A + b"\r\n",
    "no_final_eol.txt": A + b"\r\n" + F,
    "empty.txt": b"",
    "no_usable.txt": b"\r\n\r\nnothing here\r\n123\r\n",
    "forbidden.txt": (A[:10] + b"\x01" + A[11:] + b"\r\n" + F + b"\r\n"
                      + A[:23] + b"\x00" + b"\r\n" + A[:23] + b"\x0b\r\n" + A[:23] + b"\x1f\r\n"
                      + A[:23] + b"\x7f\r\n"),
    "utf8_bom.txt": b"\xef\xbb\xbf" + A + b"\r\n" + F + b"\r\n",
    "utf16.txt": "\ufeff".encode("utf-16-le") + (A.decode() + "\r\n" + F.decode() + "\r\n").encode("utf-16-le"),
    "lone_cr.txt": b"AAAA-BBBB-CC\rCC-DDDD-EEEE\r\r\n" + F + b"\r",
    "escape.txt": b"A&AA-B<BB-C>CC-D\"DD-E'EE\r\n",
    "two.txt": A + b"\r\n" + F + b"\r\n",
    "three.txt": A + b"\r\n" + F + b"\r\n" + K + b"\r\n",
}


# ---- golden request files ---------------------------------------------------------------------
def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def L(level, text):
    return " " * (4 * level) + text


def V(level, name, value):
    """A value element written on one line; an empty value gives an empty-element tag. (Values
    of white space only are spelled out as empty-element tags where a case has them.)"""
    if value == "":
        return L(level, "<%s/>" % name)
    return L(level, "<%s>%s</%s>" % (name, esc(value), name))


def header(cust="12345"):
    return [DECL, ROOT, V(1, "ProtocolVersion", "1.3"), V(1, "CustomerID", cust)]


def indented(ops, cust="12345"):
    return header(cust) + ops + [END]


def header_only(cust="12345"):
    # Saved without re-indentation: every element at column 0.
    cust_line = "<CustomerID/>" if cust == "" else "<CustomerID>%s</CustomerID>" % esc(cust)
    return [DECL, ROOT, "<ProtocolVersion>1.3</ProtocolVersion>", cust_line, END]


def op(request, children):
    return ([L(1, "<Operation>"), L(2, "<%s>" % request)] + children
            + [L(2, "</%s>" % request), L(1, "</Operation>")])


def change(action, sub, rid, detail=None):
    kids = [V(3, "Action", action)]
    if detail is not None:
        kids.append(detail)
    kids += [V(3, "Subscription", sub), V(3, "ISPRequestId", str(rid))]
    return op("ChangeRequest", kids)


def keytag(sub, cmd, rid, tag_line=None):
    kids = [V(3, "Subscription", sub), V(3, "KeyTagCmd", cmd)]
    if tag_line is not None:
        kids.append(tag_line)
    kids.append(V(3, "ISPRequestId", str(rid)))
    return op("KeyTagRequest", kids)


def segment(cmd, var, sub, value_line=None):
    kids = [V(3, "SegCmd", cmd), V(3, "SegVariable", var)]
    if value_line is not None:
        kids.append(value_line)
    kids.append(V(3, "Subscription", sub))
    return op("SegmentationRequest", kids)


def order(amount, code, kind, period, tag, size):
    kids = [V(3, "LicenseKeysOrdered", amount), V(3, "LicenseKeyType", code),
            V(3, "SubscriptionType", kind)]
    if period is not None:
        kids.append(V(3, "SubscriptionValidPeriod", period))
    kids += [V(3, "LicenseKeyTag", tag), V(3, "LicenseSize", size)]
    return op("LicenseKeyRequest", kids)


def query(name, dates=None, tag=None):
    """dates: (start line value, end line value) as written; tag: line or None."""
    if dates is None:
        inner = [L(3, "<%s/>" % name)]
    else:
        inner = [L(3, "<%s>" % name), dates[0], dates[1]]
        if tag is not None:
            inner.append(tag)
        inner.append(L(3, "</%s>" % name))
    return [L(1, "<Operation>"), L(2, "<QueryRequest>")] + inner + [L(2, "</QueryRequest>"),
                                                                    L(1, "</Operation>")]


def summary(subs):
    if not subs:
        return [L(1, "<Operation>"), L(2, "<QueryRequest/>"), L(1, "</Operation>")]
    inner = []
    for s in subs:
        inner += [L(3, "<SubscriptionSummaryQuery>"), V(4, "Subscription", s),
                  L(3, "</SubscriptionSummaryQuery>")]
    return [L(1, "<Operation>"), L(2, "<QueryRequest>")] + inner + [L(2, "</QueryRequest>"),
                                                                    L(1, "</Operation>")]


SA = "AAAA-BBBB-CCCC-DDDD-EEEE"
SF = "FFFF-GGGG-HHHH-IIII-JJJJ"
SK = "KKKK-LLLL-MMMM-NNNN-OOOO"

G = {}
# Kind 1, modify: group A, one file per action word.
for i, action in enumerate(["CANCEL", "EXPIRE", "RESETKEY", "REACTIVATE", "SUSPEND", "TERMINATE"]):
    G["modify_%s" % action.lower()] = indented(change(action, SA, 41))
# The documented example.
G["documented_cancel"] = indented(change("CANCEL", SA, 1))
G["documented_suspend_list"] = indented(change("SUSPEND", SA, 5) + change("SUSPEND", SF, 6))
# Group B.
for action in ["CHGEXP", "RESTORE"]:
    a = action.lower()
    G["modify_%s_continuous" % a] = indented(change(action, SA, 41, V(3, "ExpirationDate", "2008-02-20")))
    G["modify_%s_continuous_invalid" % a] = indented(change(action, SA, 41, V(3, "ExpirationDate", "Invalid DateTime")))
    G["modify_%s_continuous_null" % a] = indented(change(action, SA, 41, L(3, "<ExpirationDate/>")))
    G["modify_%s_predefined" % a] = indented(change(action, SA, 41, V(3, "ValidDays", "365")))
G["modify_chgexp_predefined_empty_days"] = indented(change("CHGEXP", SA, 41, L(3, "<ValidDays/>")))
G["modify_chgexp_date_padding"] = indented(change("CHGEXP", SA, 41, V(3, "ExpirationDate", "0999-01-05")))
# Group C.
G["modify_setlicsz"] = indented(change("SETLICSZ", SA, 41, V(3, "LicenseSize", "25")))
# Words that are none of the listed ones, and the empty word: header only.
G["modify_unknown_action"] = header_only()
G["modify_empty_action"] = header_only()
G["modify_lowercase_action"] = header_only()
# Lists.
G["modify_list_three"] = indented(change("CANCEL", SA, 41) + change("CANCEL", SF, 42) + change("CANCEL", SK, 43))
G["modify_list_no_usable"] = indented([])
G["modify_list_empty_file"] = indented([])
G["modify_list_documented"] = indented(change("CANCEL", SA, 41) + change("CANCEL", "aaaa-bbbb-cccc-dddd-eeee", 42)
                                         + change("CANCEL", SF, 43))
G["modify_list_latin1"] = indented(change("CANCEL", "\u00c4\u00c4\u00c4\u00c4-BBBB-CCCC-DDDD-EEE\u00e9", 41)
                                   + change("CANCEL", SF, 42))
G["modify_list_escape"] = indented(change("CANCEL", "A&AA-B<BB-C>CC-D\"DD-E'EE", 41))
G["modify_list_forbidden"] = indented(change("CANCEL", SF, 41) + change("CANCEL", SA[:23] + "\x7f", 42))
G["modify_request_id_wrap"] = indented(change("CANCEL", SA, 2147483647) + change("CANCEL", SF, -2147483648))
# Kind 2, order.
G["order_documented"] = indented(order("1000", "", "NORMAL", "365", "", "1"))
G["order_continuous"] = indented(order("50", "PRD-01", "ISP", None, "Tag 7", "3"))
G["order_never_chosen"] = indented(order("50", "", "ISP", None, "", "1"))
G["order_predefined_all"] = indented(order("20", "PRD-02", "NORMAL", "30", "a&b<c>", "2"))
# Kind 3, query.
G["query_summary_single"] = indented(summary([SA]))
G["query_summary_list"] = indented(summary([SA, SF, SK]))
G["query_summary_list_no_usable"] = indented(summary([]))
G["query_keytag_summary"] = indented(query("KeytagSummaryQuery"))
G["query_in_use_tag"] = indented(query("SubscriptionsInUseQuery", (V(4, "StartDate", "2008-01-21"), V(4, "EndDate", "2008-02-20")),
                                       V(4, "ISPKeyTag", "Tag 1")))
G["query_in_use_no_tag"] = indented(query("SubscriptionsInUseQuery", (V(4, "StartDate", "2008-01-21"), V(4, "EndDate", "2008-02-20"))))
G["query_in_use_invalid_null"] = indented(query("SubscriptionsInUseQuery", (V(4, "StartDate", "Invalid DateTime"), L(4, "<EndDate/>"))))
G["query_last_used_tag"] = indented(query("SubscriptionsLastUsedQuery", (V(4, "StartDate", "2007-12-31"), V(4, "EndDate", "2008-01-01")),
                                          V(4, "ISPKeyTag", "x")))
G["query_last_used_no_tag"] = indented(query("SubscriptionsLastUsedQuery", (V(4, "StartDate", "2007-12-31"), V(4, "EndDate", "2008-01-01"))))
G["query_last_used_blank_tag"] = indented(query("SubscriptionsLastUsedQuery", (V(4, "StartDate", "2007-12-31"), V(4, "EndDate", "2008-01-01")),
                                                L(4, "<ISPKeyTag/>")))
G["query_unknown"] = header_only()
G["query_empty"] = header_only()
# Kind 4, tag.
G["tag_set"] = indented(keytag(SA, "SET", 41, V(3, "ISPKeyTag", "Tag 7")))
G["tag_clear"] = indented(keytag(SA, "CLEAR", 41))
G["tag_get"] = indented(keytag(SA, "GET", 41))
G["tag_set_lowercase"] = indented(keytag(SA, "set", 41))
G["tag_set_escape"] = indented(keytag(SA, "SET", 41, L(3, "<ISPKeyTag>a&amp;b&lt;c&gt; \"q\" 'a'</ISPKeyTag>")))
G["tag_set_blanks"] = indented(keytag(SA, "SET", 41, L(3, "<ISPKeyTag/>")))
G["tag_set_blanks_around"] = indented(keytag(SA, "SET", 41, L(3, "<ISPKeyTag>  x  </ISPKeyTag>")))
G["tag_set_empty"] = indented(keytag(SA, "SET", 41, L(3, "<ISPKeyTag/>")))
G["tag_list"] = indented(keytag(SA, "GET", 41) + keytag(SF, "GET", 42))
# Kind 5, segment.
G["segment_set"] = indented(segment("SET", "Region", SA, V(3, "SegValue", "North")))
G["segment_clear"] = indented(segment("CLEAR", "Region", SA))
G["segment_set_lowercase"] = indented(segment("Set", "Region", SA))
G["segment_non_ascii"] = indented(segment("SET", "Gr\u00f6\u00dfe \u20ac \U0001d11e", SA, V(3, "SegValue", "\u65e5\u672c")))
G["segment_list"] = indented(segment("SET", "Region", SA, V(3, "SegValue", "N")) + segment("SET", "Region", SF, V(3, "SegValue", "N")))
G["segment_blank_value"] = indented(segment("SET", "Region", SA, L(3, "<SegValue/>")))
# Other kinds: header only.
G["kind_0"] = header_only()
G["kind_6"] = header_only()
G["kind_negative"] = header_only()
# The customer id as written.
G["customer_empty_indented"] = indented(change("CANCEL", SA, 41), cust="")
# A customer id of three blanks: white space only, so the re-indenter writes an empty tag.
G["customer_blanks_indented"] = ([DECL, ROOT, V(1, "ProtocolVersion", "1.3"), L(1, "<CustomerID/>")]
                                 + change("CANCEL", SA, 41) + [END])
G["customer_escape_header_only"] = header_only(cust="1&2<3>")
G["customer_blanks_header_only"] = [DECL, ROOT, "<ProtocolVersion>1.3</ProtocolVersion>",
                                    "<CustomerID>   </CustomerID>", END]
G["customer_empty_header_only"] = header_only(cust="")


def main():
    for name, data in LISTS.items():
        write(os.path.join("lists", name), data)
    for name, lines in G.items():
        write(os.path.join("golden", name + ".REQ"), (CRLF.join(lines) + CRLF).encode("utf-8"))
    print("%d list files, %d golden files" % (len(LISTS), len(G)))


if __name__ == "__main__":
    main()
