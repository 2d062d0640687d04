#!/usr/bin/env python3
"""Writes the header of one form's control names: forms/BillsPage.ui gives form/BillsPage.h with

    namespace pc::form::BillsPage {
    inline constexpr char BillsPage[] = "BillsPage";   // the form itself (its root widget)
    inline constexpr char 按钮19[] = "按钮19";
    }

so that a handler names its controls as form::BillsPage::按钮19 and a misspelt name does not compile.
Each constant's value is the control's object name exactly. Its identifier is that name when the name
is a C++ identifier (Unicode identifiers as GCC takes them: XID_Start then XID_Continue, in NFC);
otherwise every run of characters an identifier cannot hold becomes one "_", "n" goes before a name
that cannot start one, and "_" follows a keyword (金额（元） -> 金额_元_, 1号 -> n1号, delete -> delete_).
Two names that come out as one identifier, two controls of one name, or a root widget not named
after its file stop the build with the form and the names.

Usage: form_names.py FORM.ui OUTPUT.h   (the header is rewritten only when its text changes)
"""
import os
import re
import sys
import unicodedata
import xml.etree.ElementTree as ElementTree

# C++20 keywords and alternative tokens, and the words Qt defines as macros.
RESERVED = set(
    """alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
    char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
    co_return co_yield decltype default delete do double dynamic_cast else enum explicit export extern
    false float for friend goto if inline int long mutable namespace new noexcept not not_eq nullptr
    operator or or_eq private protected public register reinterpret_cast requires return short signed
    sizeof static static_assert static_cast struct switch template this thread_local throw true try
    typedef typeid typename union unsigned using virtual void volatile wchar_t while xor xor_eq
    signals slots emit foreach forever Q_SIGNALS Q_SLOTS Q_EMIT""".split()
)


class FormError(Exception):
    pass


def is_identifier(name):
    return (
        name.isidentifier()
        and unicodedata.is_normalized("NFC", name)
        and name not in RESERVED
        and "__" not in name
        and not re.match(r"_[A-Z]", name)
    )


def identifier_for(name):
    """The C++ identifier a control name is known by."""
    if is_identifier(name):
        return name
    text = unicodedata.normalize("NFC", name)
    mapped = "".join(c if ("a" + c).isidentifier() else "_" for c in text)
    mapped = re.sub("_+", "_", mapped)
    if not mapped[:1].isidentifier() or mapped[:1] == "_":
        mapped = "n" + mapped
    if mapped in RESERVED:
        mapped += "_"
    return mapped


def cpp_string(text):
    """A C++ narrow string literal holding the UTF-8 bytes of `text`."""
    out = []
    for c in text:
        if c in '"\\':
            out.append("\\" + c)
        elif ord(c) < 0x20 or ord(c) == 0x7F:
            out.append("\\%03o" % ord(c))
        else:
            out.append(c)
    return '"' + "".join(out) + '"'


def control_names(ui_path):
    """The form's name and its controls' object names, the root first, in the file's order."""
    root = ElementTree.parse(ui_path).getroot().find("widget")
    if root is None:
        raise FormError("holds no widget")
    stem = os.path.splitext(os.path.basename(ui_path))[0]
    if root.get("name") != stem:
        raise FormError("its root widget is named %r, not after its file %r" % (root.get("name"), stem))
    names = []
    for widget in root.iter("widget"):
        name = widget.get("name", "")
        if name == "":
            continue
        if name in names:
            raise FormError("two controls are named %r" % name)
        names.append(name)
    return stem, names


def header_text(ui_path):
    form, names = control_names(ui_path)
    if not is_identifier(form):
        raise FormError("its name %r is not a C++ identifier" % form)
    known = {}
    lines = []
    for name in names:
        ident = identifier_for(name)
        if ident in known:
            raise FormError("controls %r and %r would both be named %s" % (known[ident], name, ident))
        known[ident] = name
        lines.append("inline constexpr char %s[] = %s;" % (ident, cpp_string(name)))
    return (
        "#pragma once\n"
        "// The control names of the form %s, generated from it at build time by cmake/form_names.py.\n"
        "// %s is the form itself (its root widget); a name that is not an identifier is spelt as\n"
        "// form_names.py says, with the control's own name as its value.\n"
        "namespace pc::form::%s {\n%s\n} // namespace pc::form::%s\n"
        % (os.path.basename(ui_path), form, form, "\n".join(lines), form)
    )


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: form_names.py FORM.ui OUTPUT.h\n")
        return 2
    ui_path, out_path = argv[1], argv[2]
    try:
        text = header_text(ui_path)
    except (FormError, ElementTree.ParseError) as error:
        sys.stderr.write("%s: %s\n" % (ui_path, error))
        return 1
    try:
        with open(out_path, encoding="utf-8") as current:
            if current.read() == text:
                return 0
    except OSError:
        pass
    os.makedirs(os.path.dirname(out_path) or ".", exist_ok=True)
    with open(out_path, "w", encoding="utf-8") as out:
        out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
