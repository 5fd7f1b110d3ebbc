// `ostravel templates` and `ostravel new` run as a program on a program folder of their own.
#include "WizardTestSupport.h"

#include "contacts/TBinaryDataSet.h"
#include "contacts/PersonalData.h"
#include "document/DesignDocument.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

using namespace wizardtests;

namespace {

// status stays -1 unless the program finished normally.
struct ProcessResult {
    int status = -1;
    QString out, err;
};

// Runs the built program with the offscreen platform and OSTRAVEL_HOME set to the test's own
// folder, waiting at most 120 s.
ProcessResult ostravel(const QString &home, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("OSTRAVEL_HOME"), home);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(OSTRAVEL_EXECUTABLE), args);
    ProcessResult r;
    // On a timeout or a crash, status is -1 and both outputs are empty.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Gives one string for each text item in surface order, its lines joined with '|'. Items that are
// not text are skipped.
QStringList texts(const model::SurfaceModel &s)
{
    QStringList out;
    for (const auto &item : s.items())
        if (item->data() && item->data()->isText())
            out.append(item->data()->Lines.join(QLatin1Char('|')));
    return out;
}

class Commands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first argument of templateBytes comes back as the template's "kind": 4 for this one,
        // listed as business-card data, and 0 for Tag.
        home.file(QStringLiteral("Template/Standard/Cards/Blue Wave.cct"),
                  templateBytes(4, {QStringLiteral("NAME"), QStringLiteral("COMPANY"), QStringLiteral("RETURN ADDRESS")}));
        home.file(QStringLiteral("Template/Standard/Gifts/Tag.cct"), templateBytes(0, {QStringLiteral("COMPANY")}));
        // readme.txt sits among the templates but is not a .cct file, so the listing must leave it
        // out.
        home.file(QStringLiteral("Template/Standard/readme.txt"));
        home.folder(QStringLiteral("Background"));
        // The Background folder gets an image named Waves for --background to find.
        QImage img(35, 20, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        img.save(home.path(QStringLiteral("Background/Waves.png")));
    }
    Tree home;
};

} // namespace

TEST_F(Commands, TemplatesListsWhatTheWizardOffers)
{
    const ProcessResult r = ostravel(home.path(), {QStringLiteral("templates"), QStringLiteral("--json")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonArray list = QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("templates")).toArray();
    // Only the two .cct files are listed, Cards before Gifts.
    ASSERT_EQ(list.size(), 2) << r.out.toStdString();
    const QJsonObject first = list.at(0).toObject();
    EXPECT_EQ(first.value(QStringLiteral("category")).toString(), QStringLiteral("Cards"));
    EXPECT_EQ(first.value(QStringLiteral("name")).toString(), QStringLiteral("Blue Wave"));
    EXPECT_EQ(first.value(QStringLiteral("kind")).toInt(), 4);
    EXPECT_EQ(first.value(QStringLiteral("file")).toString(), home.path(QStringLiteral("Template/Standard/Cards/Blue Wave.cct")));
    EXPECT_EQ(list.at(1).toObject().value(QStringLiteral("kind")).toInt(), 0);

    const ProcessResult plain = ostravel(home.path(), {QStringLiteral("templates")});
    EXPECT_EQ(plain.status, 0);
    // Without --json each template is one "Category/Name" line, and only kind 4 gets the
    // "(business-card data)" note.
    EXPECT_EQ(plain.out, QStringLiteral("Cards/Blue Wave  (business-card data)\nGifts/Tag\n"));
}

TEST_F(Commands, NewMakesTheDesignTheWizardWould)
{
    const QString out = home.path(QStringLiteral("out/card.bcp"));
    QDir().mkpath(home.path(QStringLiteral("out")));
    // "cards/blue wave" still finds Cards/Blue Wave, and "return_address" matches the RETURN
    // ADDRESS text. Fields that are not set, here NAME, keep the template's text.
    const ProcessResult r = ostravel(home.path(), {QStringLiteral("new"), out, QStringLiteral("--template"), QStringLiteral("cards/blue wave"),
                                         QStringLiteral("--set"), QStringLiteral("COMPANY=Acme & Sons"),
                                         QStringLiteral("--set"), QStringLiteral("return_address=1 Mill Lane"),
                                         QStringLiteral("--background"), QStringLiteral("Waves")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    document::DesignDocument doc;
    ASSERT_EQ(doc.openFile(out), 1);
    EXPECT_EQ(texts(*doc.surface()),
              (QStringList{QStringLiteral("NAME"), QStringLiteral("Acme & Sons"), QStringLiteral("1 Mill Lane")}));
    EXPECT_FALSE(doc.surface()->background().isNull());

    // A template without card data keeps its texts, and says so.
    const QString tag = home.path(QStringLiteral("out/tag.bcp"));
    const ProcessResult plain = ostravel(home.path(), {QStringLiteral("new"), tag, QStringLiteral("--template"), QStringLiteral("Gifts/Tag"),
                                             QStringLiteral("--set"), QStringLiteral("COMPANY=Acme")});
    ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
    // A kind 0 template still succeeds with exit code 0 but warns on stderr and ignores --set.
    EXPECT_TRUE(plain.err.contains(QStringLiteral("takes no business-card data")));
    document::DesignDocument tagDoc;
    ASSERT_EQ(tagDoc.openFile(tag), 1);
    EXPECT_EQ(texts(*tagDoc.surface()), QStringList{QStringLiteral("COMPANY")});
    EXPECT_TRUE(tagDoc.surface()->background().isNull());
}

TEST_F(Commands, NewRefusesWhatItCannotDo)
{
    const QString out = home.path(QStringLiteral("x.bcp"));
    const QString tpl = QStringLiteral("Cards/Blue Wave");
    // Each case must exit with 1, print its message on stderr and write no design file.
    struct Case {
        QStringList args;
        const char *message;
    } const cases[] = {
        {{QStringLiteral("--template"), QStringLiteral("Cards/Red Wave")}, "No template Cards/Red Wave"},
        {{QStringLiteral("--template"), tpl, QStringLiteral("--set"), QStringLiteral("NICKNAME=x")}, "Unknown field"},
        {{QStringLiteral("--template"), tpl, QStringLiteral("--background"), QStringLiteral("Sky")},
         "No background Sky"},
        {{QStringLiteral("--template"), tpl, QStringLiteral("--contact"), QStringLiteral("0")},
         "--contact takes the number"},
        {{QStringLiteral("--template"), tpl, QStringLiteral("--contact"), QStringLiteral("1")}, "Personal Data.dat: "},
        {{}, "Usage: ostravel new"},
    };
    for (const Case &c : cases) {
        const ProcessResult r = ostravel(home.path(), QStringList{QStringLiteral("new"), out} + c.args);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.message))) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out)) << c.message;
    }
    // A design that cannot be written reports message 1003.
    const ProcessResult r = ostravel(home.path(), {QStringLiteral("new"), home.path(QStringLiteral("no/such/folder/x.bcp")),
                                         QStringLiteral("--template"), tpl});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("An error occurred saving the specified file."))) << r.err.toStdString();
}

TEST_F(Commands, NewTakesTheDetailsOfTheNthContactAsPickDoes)
{
    {
        contacts::TBinaryDataSet ds;
        contacts::preparePersonalDataSet(ds, home.path(QStringLiteral("Personal Data.dat")));
        ds.CreateTable();
        ds.Open();
        // Values go by field index. Only the second contact has a sixth value, "5 Return Rd",
        // which the check below shows is not used.
        for (const QStringList &values : {QStringList{"Bea", "Brook", "Brook Ltd"},
                                          QStringList{"Ada", "Quill", "Quill & Co", "", "", "5 Return Rd"}}) {
            ds.Insert();
            for (int i = 0; i < values.size(); ++i)
                ds.SetFieldValue(i, values.at(i));
            ds.Post();
        }
    }
    const QString out = home.path(QStringLiteral("card.bcp"));
    const QStringList base{QStringLiteral("new"),        out,
                           QStringLiteral("--template"), QStringLiteral("Cards/Blue Wave"),
                           QStringLiteral("--contact"),  QStringLiteral("2")};
    ProcessResult r = ostravel(home.path(), base);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    document::DesignDocument doc;
    ASSERT_EQ(doc.openFile(out), 1);
    // The return address is never filled in, as in the wizard.
    EXPECT_EQ(texts(*doc.surface()), (QStringList{"Ada Quill", "Quill & Co", "RETURN ADDRESS"}));

    // --set changes a single field of the contact's.
    r = ostravel(home.path(), base + QStringList{QStringLiteral("--set"), QStringLiteral("COMPANY=Acme")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    document::DesignDocument changed;
    ASSERT_EQ(changed.openFile(out), 1);
    EXPECT_EQ(texts(*changed.surface()), (QStringList{"Ada Quill", "Acme", "RETURN ADDRESS"}));

    // The file from the earlier runs is removed so that the exists check below shows the failing
    // run wrote nothing.
    QFile::remove(out);
    r = ostravel(home.path(), {QStringLiteral("new"), out, QStringLiteral("--template"),
                               QStringLiteral("Cards/Blue Wave"), QStringLiteral("--contact"), QStringLiteral("3")});
    EXPECT_EQ(r.status, 1);
    // Contacts are numbered from 1, so 3 is past the 2 inserted and is refused with that count.
    EXPECT_TRUE(r.err.contains(QStringLiteral("There is no contact 3: the personal database holds 2.")))
        << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));

    // A template without card data keeps its texts with a contact too.
    r = ostravel(home.path(), {QStringLiteral("new"), out, QStringLiteral("--template"), QStringLiteral("Gifts/Tag"),
                               QStringLiteral("--contact"), QStringLiteral("1")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("takes no business-card data")));
    document::DesignDocument tag;
    ASSERT_EQ(tag.openFile(out), 1);
    EXPECT_EQ(texts(*tag.surface()), QStringList{QStringLiteral("COMPANY")});
}
