#include "core/app/instance_identity.h"
#include "core/errors.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/instance_guard.h"
#include "gui/platform/module_sound.h"
#include "gui/platform/qt_shell.h"
#include "gui/platform/qt_sound.h"
#include "gui/platform/sound_module_bytes.h"
#include "gui/platform/xdg_autostart.h"
#include "gui/text/help_links.h"
#include "support/app_fixture.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <chrono>
#include <future>

using namespace zel;
using namespace zel::gui;
using namespace Qt::StringLiterals;
using zel::test::q;
using zel::test::readFile;
using zel::test::ScriptedDialogs;
using zel::test::TempDir;
using zel::test::writeFile;
namespace fs = std::filesystem;

namespace {

QString buttonTexts(const QWidget& dialog) {
    QStringList out;
    for (const auto* b : dialog.findChildren<QPushButton*>())
        out << b->text();
    return out.join(u',');
}

// Takes the addresses the desktop would have been asked to open.
class OpenedUrls : public QObject {
    Q_OBJECT

  public:
    QStringList urls;
    OpenedUrls() {
        for (const char* scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~OpenedUrls() override {
        for (const char* scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

  public slots:
    void open(const QUrl& url) { urls << url.toString(); }
};

} // namespace

TEST(GuiDialogs, QtsOwnDialogsAndPickersSpeakHungarian) {
    EXPECT_EQ(QLocale().monthName(3) + QLocale().dayName(1), u"márciushétfő"_s);
    QDateEdit picker;
    picker.setCalendarPopup(true);
    EXPECT_EQ(picker.calendarWidget()->locale().monthName(3, QLocale::LongFormat), u"március"_s);
    QFileDialog files(nullptr, QString(), QString());
    files.setOption(QFileDialog::DontUseNativeDialog);
    const QString buttons = buttonTexts(files);
    EXPECT_TRUE(buttons.contains(u"Mégse"_s) && !buttons.contains(u"Cancel"_s) &&
                !buttons.contains(u"&Open"_s))
        << buttons.toStdString();
    for (const QLabel* l : files.findChildren<QLabel*>())
        EXPECT_NE(l->text(), u"Look in:"_s);
    QColorDialog colors;
    colors.setOption(QColorDialog::DontUseNativeDialog);
    EXPECT_TRUE(buttonTexts(colors).contains(u"Mégse"_s)) << buttonTexts(colors).toStdString();
}

TEST(GuiDialogs, TheProgramChooserListsProgramsWithoutAnExtension) {
    const QStringList parts = programFileFilter().split(u'|');
    ASSERT_EQ(parts.size(), 4);
    const QStringList programs = parts[1].split(u"; "_s), all = parts[3].split(u';');
#ifndef Q_OS_WIN
    for (const char* name : {"backup", "firefox", "mentes.sh", "Napló.PY", "futtat.pl"})
        EXPECT_TRUE(QtDialogs::matchesPatterns(QString::fromUtf8(name), programs)) << name;
    for (const char* name : {"levél.txt", "kép.png", "run.bat.txt"})
        EXPECT_FALSE(QtDialogs::matchesPatterns(QString::fromUtf8(name), programs)) << name;
    for (const char* name : {"backup", "levél.txt", ".rejtett"})
        EXPECT_TRUE(QtDialogs::matchesPatterns(QString::fromUtf8(name), all)) << name;
    // Qt's dialog gets "*" for the names without a dot; the dialog narrows them down itself.
    EXPECT_EQ(QtDialogs::qtFilter(u"Programok|*.; *.sh|Minden fájl (*)|*"_s),
              u"Programok (* *.sh);;Minden fájl (*) (*)"_s);
#endif
    EXPECT_EQ(QtDialogs::qtFilter(u"Wav fájlok (.wav)|*.wav"_s), u"Wav fájlok (.wav) (*.wav)"_s);
}

TEST(GuiDialogs, AMessageLaidOutLineByLineKeepsItsLines) {
    const QString text = test::kPassiveWarning + u"gombra."_s;
    QList<QPair<QAbstractButton*, Dialogs::Button>> made;
    const auto box = QtDialogs().makeBox(Dialogs::Kind::Warning, u"Figyelem!"_s, text, Dialogs::Ok, made);
    box->show();
    QApplication::processEvents();
    const auto* label = box->findChild<QLabel*>(u"qt_msgbox_label"_s);
    ASSERT_TRUE(label);
    EXPECT_LT(label->height(), 5 * QFontMetrics(label->font()).lineSpacing()) << "the four lines wrapped";
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(box->windowTitle() + made[0].first->text(), u"Figyelem!OK"_s);
    box->close();
    // A long paragraph still wraps, so a box never grows wider than the screen.
    EXPECT_TRUE(QtDialogs::unbrokenLines(u"Hosszú mondat, "_s.repeated(30)).contains(u' '));
    EXPECT_FALSE(QtDialogs::unbrokenLines(u"  rövid sor"_s).contains(u' '));
    // Enter presses the first button, or the one the question names.
    for (const int chosen : {0, int(Dialogs::No)}) {
        const auto question = QtDialogs().makeBox(Dialogs::Kind::Confirmation, u"Megerősítés"_s, u"?"_s,
                                                  Dialogs::Yes | Dialogs::No, made, chosen);
        EXPECT_EQ(question->defaultButton()->text(), chosen ? u"&Nem"_s : u"&Igen"_s);
    }
}

#ifndef Q_OS_WIN
TEST(GuiAutostart, TheEntryIsNamedAfterTheTitleAndStartsTheExecutable) {
    zel::test::TempDir dir;
    const QByteArray home = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.path().string()));
    const auto entry = dir.path() / "autostart" / "Zelmoran v1.6.1.desktop";
    XdgAutostart a;
    EXPECT_TRUE(XdgAutostart::entryPath() == q(entry) && !a.isOn());
    a.setAutostart(true, u"/opt/Zel moran/bin/zelmoran"_s);
    EXPECT_TRUE(a.isOn());
    EXPECT_EQ(readFile(entry),
              "[Desktop Entry]\nType=Application\nName=Zelmoran v1.6.1\nExec=\"/opt/Zel moran/bin/"
              "zelmoran\"\nX-GNOME-Autostart-enabled=true\nTerminal=false\n");
    // Quotes, dollars and backslashes are escaped inside the quoted argument and % is doubled; then
    // the string level doubles every backslash again, and a line break becomes \n.
    a.setAutostart(true, u"/opt/a\"b$c\\d%1\ne/zelmoran"_s);
    EXPECT_NE(readFile(entry).find(R"(
Exec="/opt/a\\"b\\$c\\\\d%%1\ne/zelmoran"
)"),
              std::string::npos);
    a.setAutostart(false, QString());
    EXPECT_FALSE(std::filesystem::exists(entry) || a.isOn());
    EXPECT_NO_THROW(a.setAutostart(false, QString())); // already gone: no error
    // A file where the folder should be: the entry cannot be written.
    std::filesystem::remove_all(dir.path() / "autostart");
    zel::test::writeFile(dir.path() / "autostart", "x");
    EXPECT_THROW(a.setAutostart(true, u"/usr/bin/zelmoran"_s), zel::IoError);
    EXPECT_FALSE(a.isOn());
    home.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", home);
}
#endif

TEST(GuiSound, EachStartReplacesTheLastAndOnlyWaveFilesPlay) {
    TempDir dir;
    writeFile(dir.path() / "tune.mid", "MThd not a wave");
    QFile::copy(u":/sounds/alert.wav"_s, q(dir.path() / "saját.wav"));
    using P = QtSound::Playing;
    QtSound sound;
    sound.stop(); // before anything was made
    EXPECT_EQ(sound.playing(), P::Nothing);
    sound.playDefault(true);
    EXPECT_TRUE(sound.playing() == P::Default && sound.looping());
    sound.playFile(q(dir.path() / "saját.wav"), false);
    EXPECT_TRUE(sound.playing() == P::File && !sound.looping());
    sound.stop();
    EXPECT_EQ(sound.playing(), P::Nothing);
    // A missing file, a file that is no wave and a resource path play nothing, and silence the last.
    for (const QString& f :
         {q(dir.path() / "missing.wav"), q(dir.path() / "tune.mid"), QString(), u":/sounds/alert.wav"_s}) {
        sound.playDefault(true);
        sound.playFile(f, true);
        EXPECT_EQ(sound.playing(), P::Nothing) << f.toStdString();
    }
    sound.playDefault(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(sound.playing() == P::Default && !sound.looping());
}

TEST(GuiSound, TheModuleCarriedInTheProgramLoadsAtTheFirstSoundAndOneThatCannotLoadPlaysNothing) {
    ModuleSound sound(soundModule());
    sound.stop(); // nothing plays yet: stopping loads nothing
    EXPECT_FALSE(sound.loaded());
    sound.playDefault(false);
    EXPECT_TRUE(sound.loaded());
    sound.playFile(u":/sounds/alert.wav"_s, true);
    sound.stop();
    // Bytes that are no module: every call is harmless, and the loading is not tried again.
    static const unsigned char junk[] = "\x7f"
                                        "ELF, but not a module";
    ModuleSound broken(junk);
    broken.prepare();
    broken.playDefault(true);
    broken.playFile(u"x.wav"_s, true);
    broken.stop();
    EXPECT_FALSE(broken.loaded());
}

TEST(GuiShell, OnlyExistingPathsAndExplicitAddressesAreOpenedAndTheRestSaysSo) {
    TempDir dir;
    writeFile(dir.path() / "levél.txt", "szia");
    OpenedUrls opened;
    QtShell shell;
    // Missing targets, bare names and Windows paths open nothing, at the event's minute or on "Teszt".
    const QString missing = q(dir.path() / "nincs"); // file and parameters, split at '|'
    for (const QString& call :
         QStringList{u"nosuchprog |"_s, u"nosuchprog|-x"_s, u"nosuchprog --help|"_s, u"www.example.hu |"_s,
                     missing + u".exe|"_s, missing + u".exe -a b|"_s, missing + u".exe|x y"_s,
                     u"C:\\Progs\\backup.exe /full|"_s, u"file://"_s + missing + u".txt |"_s, u"|"_s,
                     u"notepad.exe|"_s + missing + u".txt"_s, u"explorer.exe|"_s + missing})
        EXPECT_FALSE(shell.open(call.section(u'|', 0, 0), call.section(u'|', 1))) << call.toStdString();
    EXPECT_FALSE(shell.openAddress(QString()));
    EXPECT_EQ(opened.urls, QStringList());
    EXPECT_EQ(fs::directory_iterator(dir.path())->path().filename(), "levél.txt");
    // An existing document opens in its application, an address with its scheme in the desktop's.
    EXPECT_TRUE(shell.open(q(dir.path() / "levél.txt") + QLatin1Char(' '), QString()));
    EXPECT_TRUE(shell.open(u"https://www.example.hu/oldal "_s, QString()));
    EXPECT_TRUE(shell.open(u"notepad.exe"_s, q(dir.path() / "levél.txt")));
    const QString letter = QUrl::fromLocalFile(q(dir.path() / "levél.txt")).toString();
    EXPECT_EQ(opened.urls, (QStringList{letter, u"https://www.example.hu/oldal"_s, letter}));

    // What the user asked to open and nothing could open is named in a box.
    ScriptedDialogs dialogs;
    dialogs.expect(Dialogs::Kind::Stop, u"Nem sikerült megnyitni:\nnosuchprog -x"_s, Dialogs::Ok,
                   Dialogs::Ok);
    openOrReport(shell, dialogs, u"nosuchprog"_s, u"-x"_s);
    dialogs.expect(Dialogs::Kind::Stop, u"Nem sikerült megnyitni:\nmailto:valaki@pelda.hu"_s);
    test::RecordingShell nothing;
    nothing.opens = false;
    openAddressOrReport(nothing, dialogs, u"mailto:valaki@pelda.hu"_s);
    openAddressOrReport(nothing, dialogs, QString()); // nothing asked for, nothing to say
    openOrReport(shell, dialogs, q(dir.path() / "levél.txt"), QString());
}

TEST(GuiShell, TheHelpLinksOpenTheConfiguredPagesOrTheManual) {
    TempDir dir;
    writeFile(dir.path() / "README.md", "# Zelmoran");
    const QString manual = q(dir.path() / "README.md");
    // Nothing configured: the first manual found, and no e-mail.
    const HelpLinks plain = helpLinks({}, u" "_s, {q(dir.path() / "nincs.md"), manual});
    EXPECT_EQ(plain.homePage + u'|' + plain.manual + u'|' + plain.mail, u"|"_s + manual + u"|"_s);
    const HelpLinks set = helpLinks(u"https://zelmoran.hu"_s, u"iroda@zelmoran.hu"_s, {manual});
    EXPECT_EQ(set.homePage + u'|' + set.manual + u'|' + set.mail,
              u"https://zelmoran.hu||mailto:iroda@zelmoran.hu"_s);

    ScriptedDialogs dialogs;
    test::RecordingShell shell;
    QWidget tab; // never shown: the buttons only say whether they would show
    auto* page = new QPushButton(&tab);
    auto* mail = new QPushButton(&tab);
    setUpHelpLinks(plain, page, mail, shell, dialogs);
    EXPECT_TRUE(!page->isHidden() && mail->isHidden());
    EXPECT_EQ(page->text(), u"A program kézikönyvének megtekintése"_s);
    page->click();
    EXPECT_EQ(shell.calls, (std::vector<test::RecordingShell::Call>{{manual, {}}}));
    shell.opens = false;
    dialogs.expect(Dialogs::Kind::Stop, u"Nem sikerült megnyitni:\n"_s + manual);
    page->click();
    // No manual either: no link.
    auto* none = new QPushButton(&tab);
    setUpHelpLinks(helpLinks({}, {}, {q(dir.path() / "nincs.md")}), none, mail, shell, dialogs);
    EXPECT_TRUE(none->isHidden() && mail->isHidden());

    auto* web = new QPushButton(u"A program honlapjának megtekintése"_s, &tab);
    auto* write = new QPushButton(&tab);
    setUpHelpLinks(set, web, write, shell, dialogs);
    EXPECT_TRUE(!web->isHidden() && !write->isHidden());
    EXPECT_EQ(web->text(), u"A program honlapjának megtekintése"_s);
    shell.opens = true;
    web->click();
    write->click();
    EXPECT_EQ(shell.addresses, (QStringList{u"https://zelmoran.hu"_s, u"mailto:iroda@zelmoran.hu"_s}));

    // The program as built here: the README of its sources, as nothing was configured.
    EXPECT_EQ(builtHelpLinks(q(dir.path())).manual,
              QDir::toNativeSeparators(
                  QFileInfo(QStringLiteral(ZEL_TEST_SOURCE_DIR "/README.md")).absoluteFilePath()));
}

TEST(GuiShell, AStoredCommandStartsItsProgramWithTheArguments) {
    TempDir dir;
    const auto marker = dir.path() / "marker";
    // Writes its arguments, one a line, and is renamed into place so a reader never sees half of it.
    const auto script = dir.path() / "My Tools" / "run me.sh";
    fs::create_directories(script.parent_path());
    writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + marker.string() + ".tmp'\nmv '" +
                          marker.string() + ".tmp' '" + marker.string() + "'\n");
    fs::permissions(script, fs::perms::owner_all);
    const auto run = [&](const QString& file, const QString& parameters) {
        fs::remove(marker);
        QtShell().open(file, parameters);
        for (QDeadlineTimer deadline(5000); !fs::exists(marker) && !deadline.hasExpired();
             QThread::msleep(20))
            QCoreApplication::processEvents();
        return readFile(marker);
    };
    EXPECT_EQ(run(q(script) + u" a 'b c' \"d\""_s, QString()), "a\nb c\nd\n");
    EXPECT_EQ(run(q(script), u"x y"_s), "x\ny\n"); // the test launch's parameters
}

#include "platform_test.moc"

namespace {

// Runs `work` on a thread of its own while this thread serves events, as another process would.
template <class F> auto fromAnotherThread(F work) {
    auto result = std::async(std::launch::async, work);
    while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return result.get();
}

// Sends raw bytes to the socket and returns what comes back before it closes or a second passes.
QByteArray rawExchange(const QString& path, const QByteArray& bytes) {
    return fromAnotherThread([path, bytes]() -> QByteArray {
        QLocalSocket s;
        s.connectToServer(path);
        if (!s.waitForConnected(1000)) return QByteArray("no connection");
        s.write(bytes);
        s.waitForBytesWritten(1000);
        QByteArray got;
        while (s.state() == QLocalSocket::ConnectedState && s.waitForReadyRead(1500))
            got += s.readAll();
        return got + s.readAll();
    });
}

} // namespace

TEST(GuiInstanceGuard, OneCopyPerBuildAnswersAndActivatesAndGarbageIsDropped) {
    test::TempDir dir;
    const QString folder = q(dir.path());
    const ExeIdentity build = identityOf("one build"), other = identityOf("another build");
    gui::InstanceGuard first(build, folder, 45000.5);
    first.mainWindowId = [] { return 77u; };
    int activations = 0;
    QStringList tokens;
    QObject::connect(&first, &gui::InstanceGuard::activationRequested, [&](const QString& token) {
        ++activations;
        tokens << token;
    });
    ASSERT_TRUE(first.claim());

    gui::InstanceGuard second(build, folder, 45001.0);
    EXPECT_FALSE(second.claim());
    const auto record =
        fromAnotherThread([&] { return second.ask(InstanceRequest::Activate, 1000, u"4f2e_TIME812"_s); });
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(*record,
              (InstanceRecord{static_cast<std::uint32_t>(QCoreApplication::applicationPid()), 77u, 45000.5}));
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(tokens, QStringList{u"4f2e_TIME812"_s}) << "the desktop's token reaches the running copy";
    EXPECT_TRUE(fromAnotherThread([&] { return second.ask(InstanceRequest::Query); }).has_value());
    EXPECT_EQ(activations, 1);
    // The list by start time: the running copy first, then the one asking; alone, only itself.
    const auto list = fromAnotherThread([&] { return second.instances(); });
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].startTime == 45000.5 && list[1].startTime == 45001.0);
    EXPECT_EQ(first.instances().size(), 1u);

    // Too much, another build's enquiry or nothing at all: dropped unanswered, and
    // the copy still answers afterwards.
    const QByteArray good = QByteArray::fromStdString(encodeEnquiry(build, {InstanceRequest::Activate, ""}));
    const QByteArray foreign =
        QByteArray::fromStdString(encodeEnquiry(other, {InstanceRequest::Activate, ""}));
    // A token shorter than it says is waited for until the client's time is up.
    const QByteArray cut =
        QByteArray::fromStdString(encodeEnquiry(build, {InstanceRequest::Activate, "abc"}));
    for (const QByteArray& bad :
         {QByteArray(4096, 'x'), QByteArray(good + "more"), foreign, cut.left(cut.size() - 1), QByteArray()})
        EXPECT_TRUE(rawExchange(first.socketPath(), bad).isEmpty()) << bad.size();
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(rawExchange(first.socketPath(), good).size(), static_cast<qsizetype>(kRecordSize));
    EXPECT_EQ(activations, 2);
    EXPECT_EQ(tokens.last(), QString()) << "a start the desktop gave no token";
}

TEST(GuiInstanceGuard, WhatAGoneCopyLeftOrWasPutInTheWayIsTakenOver) {
    test::TempDir dir;
    const QString folder = q(dir.path());
    const ExeIdentity build = identityOf("one build");
    test::ScriptedDialogs none;
    // A folder at the socket's name and one at the lock's: the copy still answers.
    {
        gui::InstanceGuard probe(build, folder, 0);
        fs::create_directories(probe.socketPath().toStdString());
        test::writeFile(probe.socketPath().toStdString() + "/x", "x");
        fs::create_directories(probe.lockPath().toStdString());
    }
    gui::InstanceGuard first(build, folder, 45000.5);
    ASSERT_EQ(meetRunningCopy(first, none), std::nullopt);
    gui::InstanceGuard second(build, folder, 45001.0);
    EXPECT_TRUE(fromAnotherThread([&] { return meetRunningCopy(second, none); }) == 0);
}

TEST(GuiInstanceGuard, ACopyThatHoldsTheLockButDoesNotAnswerIsReportedUntilItIsGone) {
    test::TempDir dir;
    gui::InstanceGuard guard(identityOf("one build"), q(dir.path()), 45001.0);
    // A helper takes the lock as a copy does, notes its process id and stops itself.
    QProcess helper;
    helper.start(
        u"sh"_s,
        {u"-c"_s,
         u"exec 9>>\"$1\" && flock -n 9 && printf '%s\\n' $$ >\"$1\" && echo held && kill -STOP $$"_s,
         u"sh"_s, guard.lockPath()});
    ASSERT_TRUE(helper.waitForReadyRead(10000)) << helper.errorString().toStdString();
    ASSERT_EQ(helper.readAll(), "held\n");
    // Its socket takes connections, as a stopped copy's does, and never answers.
    QLocalServer deaf;
    ASSERT_TRUE(deaf.listen(guard.socketPath()));

    test::ScriptedDialogs dialogs;
    dialogs.expect(Dialogs::Kind::Warning,
                   u"A Zelmoran már fut, de nem válaszol…\n\nLehet, hogy éppen egy hosszabb műveletet végez: "
                   u"várjon egy kicsit, majd indítsa el újra a programot.\nHa ezután sem válaszol, a futó "
                   u"példány valószínűleg lefagyott vagy fel van függesztve. Állítsa le "
                   u"(folyamatazonosítója: "_s +
                       QString::number(helper.processId()) +
                       u"), például a rendszerfigyelővel, majd indítsa el újra a programot. A leállítással "
                       u"adat nem vész el, mert a program minden változást azonnal ment."_s);
    EXPECT_EQ(meetRunningCopy(guard, dialogs, {}, 300), 1);

    deaf.close();
    helper.kill();
    ASSERT_TRUE(helper.waitForFinished(10000));
    test::ScriptedDialogs none;
    EXPECT_EQ(meetRunningCopy(guard, none, {}, 300), std::nullopt);
}
