// The dialog templates and the image resources: checks that catch slips in the tables.

#include "res/DialogTemplate.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <set>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using res::CtlClass;
using res::ControlTemplate;
using res::DialogTemplate;
using res::findDialogTemplate;

// Checks the dialog tables for slips that would compile unnoticed: missing or repeated ids,
// contradictory style bits, rectangles that stick out, lost date fields. Tests that cover a whole
// group loop over one of the two id lists, and where() names the offending row in a failure
// message. A template added to the tables must be added to these lists too, or the loops pass it
// by. The last test loads the images from the Qt resources and checks their size and transparency.
const int kAllIds[] = {103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 133, 134};
const int kPageIds[] = {103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114};

// Throws for an unknown id instead of returning null, so callers can use the reference at once;
// GoogleTest reports the exception as a failure. The reference points into the shared table and
// stays valid after the call.
const DialogTemplate& tmpl(int id) {
    const DialogTemplate* t = findDialogTemplate(id);
    if (!t) throw std::runtime_error("no template " + std::to_string(id));
    return *t;
}

// Returns the first match in tab order, or null. It is meant for real ids: kNoId is shared by many
// rows and would give just the first of them.
const ControlTemplate* control(const DialogTemplate& t, int id) {
    for (const ControlTemplate& c : t.controls)
        if (c.id == id) return &c;
    return nullptr;
}

std::string where(const DialogTemplate& t, const ControlTemplate& c) {
    return "template " + std::to_string(t.id) + ", control " + std::to_string(c.id) + " \"" + c.text + "\"";
}

TEST(DialogTemplates, EveryTemplateIsFoundUnderItsOwnId) {
    for (int id : kAllIds) {
        const DialogTemplate* t = findDialogTemplate(id);
        ASSERT_NE(t, nullptr) << id;
        EXPECT_EQ(t->id, id);
        EXPECT_FALSE(t->controls.empty()) << id;
    }
}

TEST(DialogTemplates, UnknownIdGivesNull) {
    // The neighbours of the id ranges, 102, 115 and 135, and the image ids 128, 129 and 132 must
    // not be taken for dialogs; -1 is kNoId.
    for (int id : {0, 102, 115, 128, 129, 132, 135, -1})
        EXPECT_EQ(findDialogTemplate(id), nullptr) << id;
}

TEST(DialogTemplates, PagesShareSizeFontAndCaption) {
    for (int id : kPageIds) {
        const DialogTemplate& t = tmpl(id);
        EXPECT_EQ(t.cx, 376) << id;
        EXPECT_EQ(t.cy, 195) << id;
        EXPECT_STREQ(t.font, "MS Sans Serif") << id;
        EXPECT_EQ(t.pointSize, 8) << id;
        EXPECT_STREQ(t.caption, "Ostrevin Parvane Lumarq") << id;
        EXPECT_FALSE(t.popup) << id;
    }
}

TEST(DialogTemplates, SshDialogsArePopupsOfTheirOwnSize) {
    const DialogTemplate& send = tmpl(res::IDD_SSH_SEND);
    const DialogTemplate& get = tmpl(res::IDD_SSH_GET);
    EXPECT_EQ(send.cx, 271);
    EXPECT_EQ(send.cy, 114);
    EXPECT_EQ(get.cx, 274);
    EXPECT_EQ(get.cy, 134);
    for (const DialogTemplate* t : {&send, &get}) {
        EXPECT_TRUE(t->popup);
        EXPECT_STREQ(t->caption, "SSH Connection Properties");
        EXPECT_STREQ(t->font, "MS Shell Dlg");
        EXPECT_EQ(t->pointSize, 8);
        // OK is the default button, Cancel a plain one.
        const ControlTemplate* ok = control(*t, 1);
        const ControlTemplate* cancel = control(*t, 2);
        ASSERT_TRUE(ok && cancel) << t->id;
        EXPECT_TRUE(ok->style & res::DefPushButton);
        EXPECT_FALSE(cancel->style & res::DefPushButton);
        EXPECT_STREQ(cancel->text, "Cancel");
    }
}

TEST(DialogTemplates, ControlIdsAreUniqueWithinATemplate) {
    for (int id : kAllIds) {
        // insert() returns false in second for an id already seen. Rows with kNoId are let through
        // before that, as they may repeat.
        std::set<int> seen;
        for (const ControlTemplate& c : tmpl(id).controls)
            EXPECT_TRUE(c.id == res::kNoId || seen.insert(c.id).second) << where(tmpl(id), c);
    }
}

TEST(DialogTemplates, PagesButTheWelcomePageCarryHeaderFrameAndSidePicture) {
    for (int id : kPageIds) {
        const DialogTemplate& t = tmpl(id);
        const ControlTemplate* frame = control(t, 1056);
        // Counted rather than just searched for, so a second picture in the corner fails as well.
        // Its size isn't compared because the order and finish pages use 104 x 195.
        int pictures = 0;
        for (const ControlTemplate& c : t.controls)
            if ((c.style & res::Bitmap) && c.bitmap == res::IDB_SIDE && c.x == 0 && c.y == 0) ++pictures;
        if (id == res::IDD_START) {
            EXPECT_EQ(frame, nullptr);
            EXPECT_EQ(pictures, 0);
            continue;
        }
        ASSERT_NE(frame, nullptr) << id;
        EXPECT_EQ(frame->cls, CtlClass::Static) << id;
        EXPECT_TRUE(frame->style & res::BlackFrame) << id;
        EXPECT_EQ(frame->x, 106) << id;
        EXPECT_EQ(frame->y, 0) << id;
        EXPECT_EQ(frame->cx, 269) << id;
        EXPECT_EQ(frame->cy, 194) << id;
        EXPECT_EQ(pictures, 1) << id;
    }
}

TEST(DialogTemplates, WelcomePageHasOnlyTextsWithoutIds) {
    const DialogTemplate& t = tmpl(res::IDD_START);
    for (const ControlTemplate& c : t.controls) {
        EXPECT_EQ(c.id, res::kNoId) << c.text;
        EXPECT_EQ(c.cls, CtlClass::Static) << c.text;
        EXPECT_NE(c.text[0], '\0');
    }
    // The last text: title, version and a two-line rights notice, centred.
    const ControlTemplate& about = t.controls.back();
    const QString text = QString::fromUtf8(about.text);
    EXPECT_TRUE(text.startsWith("Ostrevin Parvane Lumarq\nVersion 01.00.0056.\n")) << about.text;
    EXPECT_EQ(text.split('\n').size(), 4) << about.text;
    EXPECT_TRUE(about.style & res::CenterText);
}

TEST(DialogTemplates, StylesSuitTheControlClass) {
    // Each mask holds the bits reserved for one class. Border, Group, TabStop, Disabled and Hidden
    // are in none of them, since several classes may carry these. The checks below read as an
    // implication: a row is of the class, or it has none of its bits. Number on a button would
    // fail the editOnly check.
    const unsigned buttonOnly = res::AutoRadio | res::PushButton | res::DefPushButton;
    const unsigned editOnly = res::AutoHScroll | res::Number | res::UpperCase | res::ReadOnly | res::Placeholder;
    const unsigned staticOnly = res::LeftText | res::CenterText | res::BlackFrame | res::Bitmap;
    const unsigned comboOnly = res::DropDownList | res::VScroll;
    for (int id : kAllIds) {
        const DialogTemplate& t = tmpl(id);
        for (const ControlTemplate& c : t.controls) {
            EXPECT_TRUE(c.cls == CtlClass::Button || !(c.style & buttonOnly)) << where(t, c);
            EXPECT_TRUE(c.cls == CtlClass::Edit || !(c.style & editOnly)) << where(t, c);
            EXPECT_TRUE(c.cls == CtlClass::Static || !(c.style & staticOnly)) << where(t, c);
            EXPECT_TRUE(c.cls == CtlClass::ComboBox || !(c.style & comboOnly)) << where(t, c);
            EXPECT_FALSE((c.style & res::TabStop) && (c.style & res::NoTabStop)) << where(t, c);
            // Flag and resource id must come together; either one without the other is a slip in
            // the row.
            EXPECT_EQ(bool(c.style & res::Bitmap), c.bitmap != 0) << where(t, c);
            if (c.cls == CtlClass::Button) {
                // Every button is exactly one kind, and a radio never opens a group of its own:
                // the radios of a page exclude one another.
                const unsigned kind = c.style & buttonOnly;
                EXPECT_TRUE(kind == res::AutoRadio || kind == res::PushButton || kind == res::DefPushButton)
                    << where(t, c);
                EXPECT_FALSE(kind == res::AutoRadio && (c.style & res::Group)) << where(t, c);
            }
        }
    }
}

TEST(DialogTemplates, ControlsLieInsideTheirDialog) {
    for (int id : kAllIds) {
        const DialogTemplate& t = tmpl(id);
        for (const ControlTemplate& c : t.controls) {
            EXPECT_GE(c.x, 0) << where(t, c);
            EXPECT_GE(c.y, 0) << where(t, c);
            EXPECT_GT(c.cx, 0) << where(t, c);
            EXPECT_GT(c.cy, 0) << where(t, c);
            // Touching the edge is allowed, and the header frame comes close with 106 + 269 = 375
            // of 376. The height check below exempts the product list, where 84 + 128 = 212
            // exceeds the page's 195.
            EXPECT_LE(c.x + c.cx, t.cx) << where(t, c);
            // A combo box's height includes its drop-down list.
            EXPECT_TRUE(c.cls == CtlClass::ComboBox || c.y + c.cy <= t.cy) << where(t, c);
        }
    }
}

TEST(DialogTemplates, DateFieldsArePlaceholderEdits) {
    // Pairs of template and control id, because control ids repeat across templates: 1049 is a
    // date in 106 but the license size in 107.
    const std::pair<int, int> dates[] = {{106, 1049}, {106, 1059}, {106, 1050}, {106, 1061}, {111, 1036}};
    for (auto [page, id] : dates) {
        const ControlTemplate* c = control(tmpl(page), id);
        ASSERT_NE(c, nullptr) << page << "/" << id;
        EXPECT_EQ(c->cls, CtlClass::Edit);
        EXPECT_TRUE(c->style & res::Placeholder) << page << "/" << id;
    }
}

}  // namespace

// Q_INIT_RESOURCE has to be used outside any namespace, so the unnamed one is closed before this
// function and reopened after it. The call registers the resources even when they sit in a static
// library whose initializer the linker would drop.
static void initResources() { Q_INIT_RESOURCE(lumarq); }

namespace {

TEST(ImageResources, LoadAtTheirSizes) {
    initResources();
    struct { const char* path; int w, h; bool alpha; } images[] = {
        {":/res/images/129.png", 164, 398, false},
        {":/res/images/130.png", 47, 47, false},
        {":/res/images/132.png", 158, 314, false},
        {":/res/images/128.png", 32, 32, true},
        {":/res/images/128-16.png", 16, 16, true},
    };
    for (const auto& i : images) {
        QImage image(QString::fromLatin1(i.path));
        // A file that can't be loaded gives a null image; the test ends here, as the size and
        // pixel checks would then say nothing.
        ASSERT_FALSE(image.isNull()) << i.path;
        EXPECT_EQ(image.width(), i.w) << i.path;
        EXPECT_EQ(image.height(), i.h) << i.path;
        if (i.alpha) {
            EXPECT_TRUE(image.hasAlphaChannel()) << i.path;
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << i.path << ": the icon's corner is transparent";
        }
    }
}

}  // namespace
