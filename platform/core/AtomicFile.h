// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replacing a file so that it is either wholly old or wholly new: the content goes to a temporary
// file in the same folder, is flushed to disk and is renamed over the target.

#include <QByteArray>
#include <QString>

namespace pensilio {

struct AtomicWriteResult
{
    enum class Failure
    {
        None,
        Create,
        Write
    };
    Failure failure = Failure::None;
    QString cause; // the system's description of the failure
    bool ok() const { return failure == Failure::None; }
};

// Writes a file in pieces and puts it in place only on commit. A target that is not a regular
// file (a folder, FIFO, device or socket, a broken link), belongs to another user or carries no
// write permission for its owner is left alone and reported as a create failure. The target's
// owner, group and permissions are kept (a failure to keep them fails the write), and a link
// keeps pointing at the new file. The commit succeeds only once the rename is on the disk.
class AtomicFileWriter
{
public:
    enum class Existing
    {
        Replace, // the file under the name is replaced
        Keep     // a file under the name is left alone: the commit fails instead
    };
    explicit AtomicFileWriter(const QString &path, Existing existing = Existing::Replace);
    // Without a successful commit the temporary file is removed and the target stays untouched.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    // Each returns false once anything failed; result() then says what.
    bool write(const char *data, qsizetype size);
    bool commit();
    const AtomicWriteResult &result() const { return m_result; }
    // The file the writer replaces: the target of a link, else the path itself.
    const QByteArray &target() const { return m_target; }

private:
    bool fail(AtomicWriteResult::Failure kind, int error);
    void discard();

    QByteArray m_target;
    QByteArray m_temp;
    Existing m_existing = Existing::Replace;
    int m_fd = -1;
    AtomicWriteResult m_result;
};

AtomicWriteResult writeFileAtomically(
    const QString &path, const QByteArray &content,
    AtomicFileWriter::Existing existing = AtomicFileWriter::Existing::Replace);

// Removes a file and flushes its folder, so the removal outlasts a power cut. False, with errno
// set, when the file could not be removed or the removal not flushed; a missing file is removed.
bool removeFileDurably(const QString &path);

// Removes the temporary files that writers of 'path' killed before their commit left in its
// folder; returns how many. Only while no other writer of 'path' can be at work.
int removeAtomicWriteLeftovers(const QString &path);

} // namespace pensilio
