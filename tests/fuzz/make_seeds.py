#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into tests/fuzz/corpus/<target>/.

Each corpus holds a few well-formed inputs and the regression inputs of the faults the
targets found. Run it again after changing a target's input format; it only rewrites the
files it makes (the JSON reader's seeds are written by hand). Needs python3 and the
openssl command, which enciphers the envelopes independently of our cipher.
"""
import gzip
import io
import json
import os
import plistlib
import re
import struct
import subprocess
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CORPUS = os.path.join(HERE, "corpus")
FIXTURES = os.path.join(ROOT, "tests", "fixtures")


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def envelope_key():
    text = open(os.path.join(ROOT, "config", "deployment.cmake")).read()
    return re.search(r'set\(HARBOUR_ENVELOPE_KEY "([^"]*)"\)', text).group(1).encode()


def server_envelope(header, payload):
    """An envelope as the server makes one, enciphered by OpenSSL."""
    plain = header.encode().ljust(32, b" ") + payload
    plain += b"\0" * (16 - len(plain) % 16)
    iv = b"0123456789abcdef"
    cipher = subprocess.run(
        ["openssl", "enc", "-aes-128-cbc", "-nopad", "-K", envelope_key().hex(), "-iv", iv.hex()],
        input=plain, stdout=subprocess.PIPE, check=True).stdout
    return iv + cipher


def envelope_seeds():
    body = b'{"code":0,"data":{"name":"harbour","level":12}}'
    compressed = zlib.compress(body)
    write("envelope", "plain", server_envelope("ok,0,%d,0" % len(body), body))
    write("envelope", "zlib", server_envelope("ok,1,%d,0" % len(compressed), compressed))
    gz = gzip.compress(body)
    write("envelope", "gzip", server_envelope("ok,1,%d,0" % len(gz), gz))
    write("envelope", "plain-json", body)
    # Regressions: a plain body whose length overruns is returned with its padding; a
    # compressed length past the bytes there, or negative, passes the reply through.
    write("envelope", "plain-length-overruns", server_envelope("ok,0,900,0", body))
    write("envelope", "compressed-length-overruns", server_envelope("ok,1,4000,0", compressed))
    write("envelope", "compressed-length-negative", server_envelope("ok,1,-5,0", compressed))
    write("envelope", "empty-fields", server_envelope(",,ok,,0,,11,5", b'{"ok":true}'))


def binary_plist(objects, ref_size=1, offset_size=1):
    body = b"bplist00"
    offsets = []
    for obj in objects:
        offsets.append(len(body))
        body += obj
    table = len(body)
    for offset in offsets:
        body += offset.to_bytes(offset_size, "big")
    trailer = bytes(6) + bytes([offset_size, ref_size]) + struct.pack(">QQQ", len(objects), 0, table)
    return body + trailer


def plist_seeds():
    values = {"name": "hero & co", "count": 7, "negative": -12, "ratio": 0.5, "yes": True, "no": False,
              "blob": b"\0\1\2", "frames": {"a.png": {"frame": "{{0,0},{8,8}}"}},
              "list": ["x", 3, {}, []], "unicode": "\u00e9t\u00e9 \u2603", "big": -9000000000}
    write("plist", "binary-dict", plistlib.dumps(values, fmt=plistlib.FMT_BINARY))
    write("plist", "xml-dict", plistlib.dumps(values, fmt=plistlib.FMT_XML))
    write("plist", "xml-array", plistlib.dumps(["a", 1.25, {"k": True}], fmt=plistlib.FMT_XML))
    write("plist", "binary-array", plistlib.dumps(["a", 1.25, {"k": True}], fmt=plistlib.FMT_BINARY))
    # Regressions: a container holding itself; levels of arrays each holding the next one
    # twice (2^40 nodes to a reader that follows every reference anew); a thousand levels.
    write("plist", "cyclic", binary_plist([b"\xA1\x00"]))
    levels = [bytes([0xA2, i + 1, i + 1]) for i in range(40)] + [b"\x51x"]
    write("plist", "shared-levels", binary_plist(levels))
    deep = [b"\xA1" + (i + 1).to_bytes(2, "big") for i in range(1000)] + [b"\x51x"]
    write("plist", "deep", binary_plist(deep, ref_size=2, offset_size=2))
    write("plist", "xml-deep", '<?xml version="1.0"?><plist version="1.0">' + "<array>" * 600 +
          "</array>" * 600 + "</plist>")


def tdz(payload, announced, version=2, kind=0, magic=b"TDZ!"):
    return magic + struct.pack(">HHII", kind, version, 0, announced) + zlib.compress(payload)


def compressed_file_seeds():
    text = b"texture bytes " * 40
    write("compressed_file", "tdz", tdz(text, len(text)))
    write("compressed_file", "tdz-longer-claim", tdz(b"abc", 4096))
    write("compressed_file", "tdz-version-3", tdz(text, len(text), version=3))
    write("compressed_file", "gzip", gzip.compress(text))
    write("compressed_file", "gzip-cut", gzip.compress(text)[:30])
    # Regression: a 25-byte file whose header asks for 2 GiB.
    write("compressed_file", "tdz-claims-2gib", tdz(b"x", 0x7FFFFFFF)[:25])


def zip_bytes(entries, declared=None):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for name, data, method in entries:
            archive.writestr(zipfile.ZipInfo(name), data, compress_type=method)
    data = bytearray(buffer.getvalue())
    if declared is not None:
        # Both headers of the first entry declare another uncompressed size.
        for signature, offset in ((b"PK\x03\x04", 22), (b"PK\x01\x02", 24)):
            at = data.find(signature) + offset
            data[at:at + 4] = struct.pack("<I", declared)
    return bytes(data)


def zip_archive_seeds():
    cards = b"<cards><card><key>c1</key></card></cards>"
    write("zip_archive", "deflated", zip_bytes([("card.xml", cards, zipfile.ZIP_DEFLATED)]))
    write("zip_archive", "stored", zip_bytes([("card.xml", cards, zipfile.ZIP_STORED)]))
    write("zip_archive", "other-entry", zip_bytes([("item.xml", cards, zipfile.ZIP_DEFLATED)]))
    write("zip_archive", "declares-less", zip_bytes([("card.xml", cards, zipfile.ZIP_DEFLATED)], 10))
    # Regression: a small archive whose entry claims 4 GiB.
    write("zip_archive", "claims-4gib", zip_bytes([("card.xml", b"x", zipfile.ZIP_DEFLATED)], 0xFFFFFFFF))
    # Regression: a directory entry whose extra field claims to run 64K past the end of the file.
    long_extra = bytearray(zip_bytes([("card.xml", b"<a/>", zipfile.ZIP_STORED)]))
    at = long_extra.find(b"PK\x01\x02") + 30
    long_extra[at:at + 2] = struct.pack("<H", 0xFFFF)
    write("zip_archive", "extra-field-past-end", bytes(long_extra))


def settings_seeds():
    store = ('<?xml version="1.0" encoding="UTF-8"?>\n<userDefaults>\n'
             '<string key="player_email">a@b.c</string>\n<integer key="MusicOpenStatus">101</integer>\n'
             '<float key="Island_Scale">0.75</float>\n<string key="pad" encoding="hex">0d0a20</string>\n'
             '</userDefaults>\n')
    legacy = ('<?xml version="1.0" encoding="utf-8"?>\n<userDefaultRoot><player_email>old@mail</player_email>'
              '<MusicOpenStatus>1</MusicOpenStatus></userDefaultRoot>\n')
    write("settings", "store", "\0" + store)
    write("settings", "legacy", "\1" + legacy)
    write("settings", "store-damaged", "\0" + store[:70])
    write("settings", "legacy-empty-root", "\1<userDefaultRoot/>")


def tables_seeds():
    """One seed per table file: its index in the target's list, then the fixture."""
    source = open(os.path.join(HERE, "TablesFuzz.cpp")).read()
    listing = source[source.index("kFiles[] = {"):source.index("};", source.index("kFiles[] = {"))]
    names = re.findall(r'\{"([^"]+)", ', listing)
    for index, name in enumerate(names):
        if name == "router.xml":
            content = b"<router>http://127.0.0.1:8600/router</router>"
        elif name == "contents_pre_hot_upgrade.xml":
            content = open(os.path.join(FIXTURES, "game_common", name), "rb").read()
        else:
            content = open(os.path.join(FIXTURES, "data", name), "rb").read()
        write("tables", name.replace("/", "-"), bytes([index]) + content)
    # Regression: a row of 3000 attributes, which the XML parser reads in time growing with their square.
    attributes = "".join(' a%d="%d"' % (n, n) for n in range(3000))
    wide = "<cards><card%s><key>c1</key></card></cards>" % attributes
    write("tables", "many-attributes.xml", bytes([names.index("card.xml")]) + wide.encode())


def png_chunk(name, body):
    return struct.pack(">I", len(body)) + name + body + struct.pack(">I", zlib.crc32(name + body))


def image_seeds():
    """Regressions only (the other image seeds are written by hand, and by tests/platform's
    make_image_seeds where they need the image libraries): a 1 x 1 picture, then a chunk
    header claiming 2 GiB and nothing after it, for each kind libpng allocated and cleared
    the claimed length of before reading a byte."""
    start = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 6, 0, 0, 0))
    for kind in (b"tEXt", b"zTXt", b"iTXt", b"sPLT", b"pCAL", b"sCAL"):
        write("image_decode", "chunk-past-end-%s.png" % kind.decode(), start + struct.pack(">I", 0x7FFFFFFF) + kind)


def null_entries(value):
    """The value with a null last in each list, the entries before it (its first three) as they
    were: a null beside entries that read."""
    if isinstance(value, list):
        return [null_entries(entry) for entry in value[:3]] + [None]
    if isinstance(value, dict):
        return {key: null_entries(member) for key, member in value.items()}
    return value


def null_members(value):
    """The value with each object's first member that holds no list or object made null, its
    lists cut to their first three entries."""
    if isinstance(value, list):
        return [null_members(entry) for entry in value[:3]]
    if isinstance(value, dict):
        made = {key: null_members(member) for key, member in value.items()}
        for key, member in made.items():
            if member is not None and not isinstance(member, (list, dict)):
                made[key] = None
                break
        return made
    return value


def reply_seeds():
    """Seeds of the demo scenario's requests, each from its first reply that is no refusal: one
    with a null entry in each list, one with a null member in each object. A null sits where
    the check's fast walk and its full walk could part, each kind apart, so that one does not
    hide the other. The hand-written seeds stay as they are."""
    demo = os.path.join(ROOT, "content", "scenarios", "demo")
    for name in sorted(os.listdir(demo)):
        if not name.endswith(".json"):
            continue
        stored = json.load(open(os.path.join(demo, name)))
        replies = [reply for reply in (stored if isinstance(stored, list) else [stored])
                   if isinstance(reply, dict) and "data" in reply and reply.get("code", 0) == 0]
        if not replies:
            continue
        request = name[:-len(".json")]
        sound = {part: replies[0][part] for part in ("data", "notice") if part in replies[0]}
        for kind, nulls in (("null-entries", null_entries), ("null-members", null_members)):
            sent = {"code": 0}
            sent.update({part: nulls(value) for part, value in sound.items()})
            if sent == dict({"code": 0}, **sound):
                continue
            text = json.dumps(sent, ensure_ascii=False, separators=(",", ":"))
            write("reply_declaration", kind + "-" + request.replace(".", "-"), request + "\n" + text)


if __name__ == "__main__":
    envelope_seeds()
    plist_seeds()
    compressed_file_seeds()
    zip_archive_seeds()
    settings_seeds()
    tables_seeds()
    image_seeds()
    reply_seeds()
