// SPDX-License-Identifier: GPL-3.0-or-later
// Only regular files are read and replaced: FIFOs, devices, sockets, folders and broken links are
// refused without blocking and left as they are; links lead to the file that is replaced.

#include "platform/core/AtomicFile.h"
#include "platform/core/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace pensilio;

namespace {

// A file that cannot be opened reads as the text "<missing>", which none of the expected contents
// in these tests equals, so a vanished file fails its comparison instead of passing as empty
// content.
QByteArray readAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// True only when the open succeeds and every byte is written; WriteOnly truncates a file that
// already exists, which the rewrite steps below rely on.
bool writeAll(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Turns a kind into the same words the data rows use, so a failed comparison prints readable names
// on both sides; every listed enumerator returns from inside the switch.
QString kindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Missing:
        return QStringLiteral("missing");
    case FileKind::Regular:
        return QStringLiteral("regular");
    case FileKind::Folder:
        return QStringLiteral("folder");
    case FileKind::Fifo:
        return QStringLiteral("fifo");
    case FileKind::Device:
        return QStringLiteral("device");
    case FileKind::Socket:
        return QStringLiteral("socket");
    case FileKind::Other:
        return QStringLiteral("other");
    case FileKind::BrokenLink:
        return QStringLiteral("broken link");
    case FileKind::Unreachable:
        return QStringLiteral("unreachable");
    }
    // Reached only for a value outside the enumerators listed above.
    return {};
}

// Builds one odd thing under 'name' in 'dir'; false when this system cannot make it.
bool make(const QString &what, const QTemporaryDir &dir, const QString &name)
{
    // The encoded form is what the POSIX calls below take; the Qt calls use the QString path.
    const QString path = dir.filePath(name);
    const QByteArray native = QFile::encodeName(path);
    if (what == QLatin1String("regular"))
        return writeAll(path, "x");
    if (what == QLatin1String("folder"))
        return QDir(dir.path()).mkdir(name);
    if (what == QLatin1String("fifo"))
        return ::mkfifo(native.constData(), 0666) == 0;
    // Binding a Unix stream socket creates the socket file at the path, and closing the descriptor
    // afterwards leaves that file in place for checkFile to find.
    if (what == QLatin1String("socket")) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path must fit in sun_path with room left for a terminating NUL; the address was
        // zero-filled, so the byte after the copied path stays zero.
        if (fd < 0 || native.size() >= static_cast<qsizetype>(sizeof address.sun_path))
            return false;
        std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    }
    // This is a symbolic link to /dev/null, not a device node of its own, which is why the
    // matching kinds row expects link to be true.
    if (what == QLatin1String("device"))
        return QFile::link(QStringLiteral("/dev/null"), path);
    // The link's target is the relative name "real.dat", resolved in the link's own folder, so the
    // link only works because real.dat is written beside it first.
    if (what == QLatin1String("link to regular"))
        return writeAll(dir.filePath(QStringLiteral("real.dat")), "x") &&
               QFile::link(QStringLiteral("real.dat"), path);
    // gone.dat is never created, so this link dangles.
    if (what == QLatin1String("broken link"))
        return QFile::link(QStringLiteral("gone.dat"), path);
    // The link points at its own name, so following it never ends; kinds expects this to show as
    // unreachable with the "Too many levels of symbolic links" cause.
    if (what == QLatin1String("link loop"))
        return QFile::link(name, path);
    return false;
}

} // namespace

class tst_RegularFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void kinds_data();
    void kinds();
    void readingRefusesAFifoWithoutBlocking();
    void copyNeverOverwrites();
    void onlyTheOwnersWritableFileIsReplaced_data();
    void onlyTheOwnersWritableFileIsReplaced();
    void replacingThroughALinkKeepsTheLink();
    void replacingLeavesOddFilesAlone_data();
    void replacingLeavesOddFilesAlone();
    void replacingAnotherUsersFileIsRefused();
    void replacingThroughALinkToADeviceLeavesTheDevice();
    void atomicWriteKeepsTheGroupAndMode();
    void keepExistingNeverReplaces();
    void statusOfTheReadIsTheDescriptors();
};

// Each row gives what to build, the expected kind as kindName spells it, whether checkFile should
// report a link, and the expected cause, which is empty for the two regular rows.
void tst_RegularFile::kinds_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("link");
    QTest::addColumn<QString>("cause");
    QTest::newRow("regular") << "regular"
                             << "regular" << false << "";
    QTest::newRow("link to regular") << "link to regular"
                                     << "regular" << true << "";
    QTest::newRow("folder") << "folder"
                            << "folder" << false << "Is a directory";
    QTest::newRow("fifo") << "fifo"
                          << "fifo" << false << "Not a regular file but a named pipe";
    QTest::newRow("socket") << "socket"
                            << "socket" << false << "Not a regular file but a socket";
    QTest::newRow("link to /dev/null") << "device"
                                       << "device" << true << "Not a regular file but a device";
    QTest::newRow("broken link") << "broken link"
                                 << "broken link" << true
                                 << "Link to \"gone.dat\", which does not exist";
    // A loop is not a broken link: resolution fails outright, so its kind is unreachable rather
    // than broken link.
    QTest::newRow("link loop") << "link loop"
                               << "unreachable" << true << "Too many levels of symbolic links";
}

void tst_RegularFile::kinds()
{
    QFETCH(QString, what);
    QFETCH(QString, kind);
    QFETCH(bool, link);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("f.dat"));
    // A false return fails the row, with the name of the thing that could not be built as the
    // message.
    QVERIFY2(make(what, dir, QStringLiteral("f.dat")), qPrintable(what));
    const FileCheck check = checkFile(name);
    QCOMPARE(kindName(check.kind), kind);
    QCOMPARE(check.link, link);
    QCOMPARE(check.cause(), cause);
    // The temporary folder may itself be reached through links, so the expected target is built
    // from its canonical path rather than dir.path().
    if (what == QLatin1String("link to regular"))
        QCOMPARE(check.target, QDir(dir.path()).canonicalPath() + QStringLiteral("/real.dat"));
    // Reading refuses everything but a regular file, with the same cause.
    const FileContent content = readRegularFile(name);
    // Both the plain file and the link to a regular file count as regular, so reading succeeds for
    // exactly those two rows.
    QCOMPARE(content.ok(), kind == QLatin1String("regular"));
    // The read's failure text is compared with the check's cause only where both are expected to
    // agree; the broken link and socket rows skip this comparison.
    if (!content.ok() && what != QLatin1String("broken link") && what != QLatin1String("socket"))
        QCOMPARE(content.failure, cause);
    // A name that was never made reports Missing, not an error kind.
    QCOMPARE(checkFile(dir.filePath(QStringLiteral("none"))).kind, FileKind::Missing);
}

// Opening a FIFO for reading used to wait for a writer that never came; a fault hangs this test.
void tst_RegularFile::readingRefusesAFifoWithoutBlocking()
{
    QTemporaryDir dir;
    QVERIFY(make(QStringLiteral("fifo"), dir, QStringLiteral("p")));
    const FileContent content = readRegularFile(dir.filePath(QStringLiteral("p")));
    QVERIFY(!content.ok());
    QCOMPARE(content.failure, QStringLiteral("Not a regular file but a named pipe"));
    // copyRegularFile reports failure as an errno value; a FIFO source gives EINVAL and must
    // return without waiting for a writer.
    QCOMPARE(copyRegularFile(dir.filePath(QStringLiteral("p")), dir.filePath(QStringLiteral("c"))),
             EINVAL);
}

void tst_RegularFile::copyNeverOverwrites()
{
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("a"));
    const QString to = dir.filePath(QStringLiteral("b"));
    // The content holds a NUL byte in its middle, so a copy that stopped at the first NUL would
    // fail the comparison below.
    QVERIFY(writeAll(from, QByteArray("one\0two", 7)));
    QCOMPARE(copyRegularFile(from, to), 0);
    QCOMPARE(readAll(to), QByteArray("one\0two", 7));
    QVERIFY(writeAll(from, "changed"));
    // The second copy finds b in place and returns EEXIST; the unchanged content below shows the
    // target was not touched.
    QCOMPARE(copyRegularFile(from, to), EEXIST);
    QCOMPARE(readAll(to), QByteArray("one\0two", 7));
    // Not even through a link planted under the new name.
    QVERIFY(QFile::link(QStringLiteral("elsewhere"), dir.filePath(QStringLiteral("l"))));
    // l is a dangling link to "elsewhere"; a copy that followed it would create that file, so its
    // absence afterwards shows the link was refused as it stood.
    QCOMPARE(copyRegularFile(from, dir.filePath(QStringLiteral("l"))), EEXIST);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("elsewhere"))));
}

void tst_RegularFile::onlyTheOwnersWritableFileIsReplaced_data()
{
    // Rows give a file's permission bits, its owner's uid, the uid trying to replace it, and the
    // expected errno: 0 appears only where owner and user match and the owner's write bit 0200 is
    // set.
    QTest::addColumn<uint>("mode");
    QTest::addColumn<uint>("owner");
    QTest::addColumn<uint>("user");
    QTest::addColumn<int>("result");
    QTest::newRow("own 0644") << 0644u << 1000u << 1000u << 0;
    QTest::newRow("own 0200") << 0200u << 1000u << 1000u << 0;
    QTest::newRow("own 0444: protected") << 0444u << 1000u << 1000u << EACCES;
    // Here the group may write but the owner may not, so the owner is still refused.
    QTest::newRow("own 0464: protected from its owner") << 0464u << 1000u << 1000u << EACCES;
    QTest::newRow("other's 0644") << 0644u << 1001u << 1000u << EACCES;
    QTest::newRow("other's 0666: the rename would take it over")
        << 0666u << 1001u << 1000u << EACCES;
    // Being the superuser, uid 0, does not lift the rule: another user's file is refused, and so
    // is the superuser's own file without its write bit.
    QTest::newRow("other's 0600 for the superuser") << 0600u << 1001u << 0u << EACCES;
    QTest::newRow("superuser's own 0444") << 0444u << 0u << 0u << EACCES;
}

void tst_RegularFile::onlyTheOwnersWritableFileIsReplaced()
{
    QFETCH(uint, mode);
    QFETCH(uint, owner);
    QFETCH(uint, user);
    QFETCH(int, result);
    // replacePermission is checked as a pure function of the three numbers, so these rows need no
    // real files or other users.
    QCOMPARE(replacePermission(mode, owner, user), result);
}

void tst_RegularFile::replacingThroughALinkKeepsTheLink()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("data")));
    const QString real = dir.filePath(QStringLiteral("data/real.dat"));
    const QString link = dir.filePath(QStringLiteral("f.dat"));
    QVERIFY(writeAll(real, "old"));
    // The link target is relative and lies in a subfolder, so the write must resolve it against
    // the link's folder.
    QVERIFY(QFile::link(QStringLiteral("data/real.dat"), link));
    QVERIFY(writeFileAtomically(link, "new").ok());
    // After the write the name is still a link, and the new bytes landed in the file it points to.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readAll(real), QByteArray("new"));
    // The temporary file was made beside the target, so nothing is left in either folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("f.dat")});
    QCOMPARE(QDir(dir.filePath(QStringLiteral("data")))
                 .entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("real.dat")});
}

void tst_RegularFile::replacingLeavesOddFilesAlone_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("cause");
    QTest::newRow("folder") << "folder"
                            << "Is a directory";
    QTest::newRow("fifo") << "fifo"
                          << "Not a regular file but a named pipe";
    QTest::newRow("socket") << "socket"
                            << "Not a regular file but a socket";
    QTest::newRow("broken link: no new file in its place")
        << "broken link"
        << "Link to \"gone.dat\", which does not exist";
    QTest::newRow("link loop") << "link loop"
                               << "Too many levels of symbolic links";
}

void tst_RegularFile::replacingLeavesOddFilesAlone()
{
    QFETCH(QString, what);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("f.dat"));
    QVERIFY(make(what, dir, QStringLiteral("f.dat")));
    // The state before the write is recorded so the state after can be compared kind for kind.
    const FileCheck before = checkFile(name);
    const AtomicWriteResult r = writeFileAtomically(name, "new");
    // Every odd kind is refused at the Create step, before any temporary file could be renamed
    // over it.
    QCOMPARE(r.failure, AtomicWriteResult::Failure::Create);
    QCOMPARE(r.cause, cause);
    const FileCheck after = checkFile(name);
    QCOMPARE(kindName(after.kind), kindName(before.kind));
    QCOMPARE(after.link, before.link);
    // For the broken link this shows the write did not follow the link and create its missing
    // target.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("gone.dat"))));
    // AllEntries also lists folders and special files, so the folder case and any leftover
    // temporary of any kind would show up here.
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("f.dat")});
}

// A data file of another user, in a folder this user may write: the rename would have replaced
// it and made it this user's.
void tst_RegularFile::replacingAnotherUsersFileIsRefused()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("f.dat"));
    QVERIFY(writeAll(name, "theirs"));
    // Leaves the file at 0644: readable by everyone, writable only by its owner.
    QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::ReadOther);
    // Giving the file to uid and gid 65534 needs privilege, so an ordinary run skips and leaves
    // the rule to the pure replacePermission rows.
    if (::chown(QFile::encodeName(name).constData(), 65534, 65534) != 0)
        QSKIP("only the superuser can give a file to another user; the rule itself is "
              "onlyTheOwnersWritableFileIsReplaced");
    const AtomicWriteResult r = writeFileAtomically(name, "mine");
    QCOMPARE(r.failure, AtomicWriteResult::Failure::Create);
    QCOMPARE(r.cause, QStringLiteral("Permission denied"));
    QCOMPARE(readAll(name), QByteArray("theirs"));
    // The file still belongs to the other user, so no rename replaced it.
    QCOMPARE(checkFile(name).owner, 65534u);
}

// As the superuser a link to /dev/null used to replace /dev/null with a regular file. The test
// links to a device node of its own where it can make one, so that a fault cannot harm the
// machine; /dev/null itself is used only where this user could not replace it anyway.
void tst_RegularFile::replacingThroughALinkToADeviceLeavesTheDevice()
{
    QTemporaryDir dir;
    QString device = QStringLiteral("/dev/null");
    // Only the superuser could replace /dev/null, so only then is a device node made in the
    // temporary folder; an ordinary user keeps the link to /dev/null.
    if (::geteuid() == 0) {
        device = dir.filePath(QStringLiteral("null"));
        if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("cannot make a device node here; as the superuser /dev/null is not risked");
    }
    const QString link = dir.filePath(QStringLiteral("f.dat"));
    QVERIFY(QFile::link(device, link));
    const AtomicWriteResult r = writeFileAtomically(link, "new");
    QCOMPARE(r.failure, AtomicWriteResult::Failure::Create);
    QCOMPARE(r.cause, QStringLiteral("Not a regular file but a device"));
    struct stat st
    {
    };
    // The target is still a character device after the refused write, and the name below is still
    // a link.
    QCOMPARE(::stat(QFile::encodeName(device).constData(), &st), 0);
    QVERIFY(S_ISCHR(st.st_mode));
    QVERIFY(QFileInfo(link).isSymLink());
}

// A shared folder's members lost their access at the first save: the new file took the
// writer's own group.
void tst_RegularFile::atomicWriteKeepsTheGroupAndMode()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("f.dat"));
    QVERIFY(writeAll(name, "old"));
    const QByteArray path = QFile::encodeName(name);
    // Mode 0660 gives the group write access, so losing the group or the mode would be visible
    // below.
    QCOMPARE(::chmod(path.constData(), 0660), 0);
    // A group of ours other than the one new files get, where there is one; any group as the
    // superuser.
    gid_t other = ::getegid();
    gid_t groups[64];
    // getgroups returns -1 when the user has more than 64 groups; the loop then does not run,
    // other stays the effective group and the test skips.
    const int n = ::getgroups(64, groups);
    // Keeps the last supplementary group that differs from the group new files get.
    for (int i = 0; i < n; ++i) {
        if (groups[i] != ::getegid())
            other = groups[i];
    }
    // The superuser may give a file any group, so 65534 is used whatever its own groups are.
    if (::geteuid() == 0)
        other = 65534;
    if (other == ::getegid())
        QSKIP("this user belongs to no second group");
    // Only the group changes; the owner stays this user so the replace is permitted.
    QCOMPARE(::chown(path.constData(), ::geteuid(), other), 0);
    QVERIFY(writeFileAtomically(name, "new").ok());
    QCOMPARE(readAll(name), QByteArray("new"));
    struct stat st
    {
    };
    QCOMPARE(::stat(path.constData(), &st), 0);
    // The replaced file carries the old group and the old permission bits rather than the writer's
    // defaults.
    QCOMPARE(st.st_gid, other);
    QCOMPARE(st.st_mode & 07777, mode_t(0660));
}

void tst_RegularFile::keepExistingNeverReplaces()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("j"));
    // With Keep the first write succeeds because no file exists yet.
    QVERIFY(writeFileAtomically(name, "first", AtomicFileWriter::Existing::Keep).ok());
    // The second Keep write meets the existing file and must fail at Create without touching its
    // content.
    const AtomicWriteResult r =
        writeFileAtomically(name, "second", AtomicFileWriter::Existing::Keep);
    QCOMPARE(r.failure, AtomicWriteResult::Failure::Create);
    QCOMPARE(readAll(name), QByteArray("first"));
    // Nothing of the attempt is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("j")});
    // removeFileDurably reports success both when it removes the file and, below, when the file is
    // already gone.
    QVERIFY(removeFileDurably(name));
    QVERIFY(!QFile::exists(name));
    QVERIFY(removeFileDurably(name)); // gone already: done
}

// The data file's identity comes from the read itself: a write after it is a change.
void tst_RegularFile::statusOfTheReadIsTheDescriptors()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("f.dat"));
    QVERIFY(writeAll(name, "memo"));
    const FileContent read = readRegularFile(name);
    // The read itself records the file's status; known marks that it was taken.
    QVERIFY(read.status.known);
    QCOMPARE(read.status, fileStatusOf(name));
    // "memo" is 4 bytes, so the status records the size of what was read.
    QCOMPARE(read.status.size, qint64(4));
    QVERIFY(writeAll(name, "memo, changed"));
    // Rewriting with 13 bytes changes the file's status, so the status taken at the read no longer
    // matches; the test spells the inequality as the negation of ==.
    QVERIFY(!(read.status == fileStatusOf(name)));
}

QTEST_GUILESS_MAIN(tst_RegularFile)
#include "tst_regularfile.moc"
