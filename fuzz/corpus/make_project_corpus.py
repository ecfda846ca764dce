#!/usr/bin/env python3
"""Writes the seeds of the project reader's fuzz target into project/ beside
it: the shipped examples as they are, and small archives of the shapes other
ZIP writers give a project file. Run it from anywhere; it rewrites the
folder's .swot files."""

import io
import pathlib
import shutil
import warnings
import zipfile

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
SEEDS = HERE / "project"
STAMP = (2020, 1, 1, 0, 0, 0)

# A little of everything the reader looks at: a comment of two lines in RTF,
# a heading, a factor of each type, one without its comments, a conclusion
# whose couplings join them.
CONTENT = (
    '<document-content class="swot" version="1.0"><swot name="Seed">'
    "<comments>{\\rtf1\\ansi\\pard Caf\\'e9 \\b open\\b0 &lt;BR&gt;\\par late\\par }</comments>"
    "<labels><label4>Assets</label4></labels><swot-items>"
    '<swot-item name="S" mark="3" swot-type="1"><comments>plain</comments></swot-item>'
    '<swot-item name="W" mark="1" swot-type="2"><comments/></swot-item>'
    '<swot-item name="O" mark="2" swot-type="3"/>'
    '<swot-item name="T" mark="2" swot-type="4"><comments/></swot-item>'
    "</swot-items><guidelines>"
    '<guideline name="G"><comments/><swotcouples><swotcouple index1="0" index2="2"/>'
    '<swotcouple index1="1" index2="3"/></swotcouples></guideline>'
    "</guidelines></swot></document-content>")


def entry(name, method=zipfile.ZIP_DEFLATED):
    info = zipfile.ZipInfo(name, STAMP)
    info.compress_type = method
    return info


def archive(name, entries, comment=b""):
    with zipfile.ZipFile(SEEDS / name, "w") as z:
        z.comment = comment
        for info, data in entries:
            z.writestr(info, data)


class Unseekable(io.RawIOBase):
    """A stream the writer cannot go back in, so that it puts the sizes of
    each entry in a descriptor after its data, as streaming writers do."""

    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


SEEDS.mkdir(exist_ok=True)
for old in SEEDS.glob("*.swot"):
    old.unlink()

for example in sorted((ROOT / "resources" / "templates").rglob("*.swot")):
    language = example.parent.name
    prefix = "" if language == "templates" else language + "-"
    shutil.copyfile(example, SEEDS / (prefix + example.name))

archive("unknown-entry.swot", [(entry("content.xml"), CONTENT),
                               (entry("Thumbnails/thumbnail.png", zipfile.ZIP_STORED),
                                b"\x89PNG\r\n\x1a\n")])
archive("empty-content.swot", [(entry("content.xml"), b"")])
archive("stored-content.swot", [(entry("content.xml", zipfile.ZIP_STORED), CONTENT)])
# The content in a folder is no content: the reader looks at the top only.
archive("content-in-folder.swot", [(entry("swot/"), b""), (entry("swot/content.xml"), CONTENT)])
archive("mimetype-first.swot", [(entry("mimetype", zipfile.ZIP_STORED), b"application/x-swot"),
                                (entry("META-INF/manifest.xml"), b"<manifest/>"),
                                (entry("content.xml"), CONTENT)],
        comment=b"written by another program")
with warnings.catch_warnings():
    warnings.simplefilter("ignore")  # the duplicate name is the point
    archive("content-twice.swot", [(entry("content.xml"), CONTENT),
                                   (entry("content.xml"), b'<document-content class="swot"/>')])

stream = Unseekable()
with zipfile.ZipFile(stream, "w", zipfile.ZIP_DEFLATED) as z:
    with z.open(entry("content.xml"), "w") as content:
        content.write(CONTENT.encode())
(SEEDS / "streamed.swot").write_bytes(stream.data)

with zipfile.ZipFile(SEEDS / "zip64.swot", "w") as z:
    with z.open(entry("content.xml"), "w", force_zip64=True) as content:
        content.write(CONTENT.encode())
