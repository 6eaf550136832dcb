#!/usr/bin/python3
"""Fails when a function of the production C++ code is longer than 80 lines.

A function counts from the line where its declaration starts to the line of its closing brace.
The C++ of src/, web/ and python/ is read; tests (*_test.cpp) and the files only tests build
(*_testing.h, *_testing.cpp) may hold long tables of cases and are left out. The reading is
made for the code's own clang-format style: comments, string and character literals and
preprocessor lines are blanked first; a brace then opens a function body when it stands at
namespace or class scope after a declaration that ends in its parameter list (with qualifiers,
a trailing return type or a constructor's initializers). Lambdas and blocks count with the
function that holds them.

With file names as arguments it reads those files instead (for trying it on an example).
"""

import os
import re
import sys

LIMIT = 80
FOLDERS = ("src", "web", "python", "r")
SUFFIXES = (".cpp", ".h", ".cc", ".hpp")


def blanked(source):
    """The source with comments, literals and preprocessor lines replaced by blanks, so that
    every brace left is one of the code and every line keeps its number."""
    out = []
    i, n = 0, len(source)
    line_start = True
    while i < n:
        c = source[i]
        if line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if line_start and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and source[i] != "\n":
                if source[i] == "\\" and i + 1 < n and source[i + 1] == "\n":
                    out.append(" \n")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            continue
        line_start = c == "\n"
        if source.startswith("//", i):
            end = source.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif source.startswith("/*", i):
            end = source.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", source[i:end]))
            i = end
        elif c == '"' or (c == "'" and not is_digit_separator(source, i)):
            end = literal_end(source, i)
            out.append(c + re.sub(r"[^\n]", " ", source[i + 1:end - 1]) + c)
            i = end
        else:
            out.append(c)
            i += 1
    return "".join(out)


def is_digit_separator(source, i):
    """Whether the quote at i separates digits (1'000) instead of opening a character."""
    j = i
    while j > 0 and (source[j - 1].isalnum() or source[j - 1] == "_"):
        j -= 1
    word = source[j:i]
    return word != "" and word not in ("L", "u", "U", "u8") and word[0].isdigit()


def literal_end(source, i):
    """The index just past the string or character literal that starts at i."""
    quote = source[i]
    raw = re.search(r'(?:^|[^\w])(?:u8|[uUL])?R$', source[max(0, i - 3):i])
    if quote == '"' and raw:
        match = re.match(r'"([^()\\\s]{0,16})\(', source[i:])
        if match:
            close = ")" + match.group(1) + '"'
            end = source.find(close, i + len(match.group(0)))
            return len(source) if end < 0 else end + len(close)
    j = i + 1
    while j < len(source) and source[j] != quote and source[j] != "\n":
        j += 2 if source[j] == "\\" else 1
    return min(j + 1, len(source))


QUALIFIERS = re.compile(
    r"\)\s*(?:(?:const|volatile|override|final|noexcept|mutable|&&|&)\s*"
    r"|noexcept\s*\([^()]*\)\s*|->\s*[\w:<>,\s*&]+?\s*)*$")
CONSTRUCTOR = re.compile(r"\)\s*(?:noexcept\s*)?:(?!:)")
TYPE_KEYWORD = re.compile(r"^(?:template\s*<.*?>\s*)?(class|struct|union|enum|namespace|extern)\b",
                          re.S)
ACCESS = re.compile(r"^\s*(?:(?:public|private|protected)\s*:(?!:)\s*)+")


def parens_balanced(text):
    depth = 0
    for c in text:
        depth += c == "("
        depth -= c == ")"
        if depth < 0:
            return False
    return depth == 0


def function_name(head):
    """The name before the parameter list that opens at the declaration's first '('."""
    before = head[:head.find("(")].rstrip()
    match = re.search(r"((?:[\w~]+\s*::\s*)*(?:operator\s*\S+|~?\w+))$", before)
    return re.sub(r"\s+", "", match.group(1)) if match else before.split()[-1]


def opens_function(head):
    keyword = TYPE_KEYWORD.match(head)
    if "(" not in head or not parens_balanced(head) or (keyword and keyword.group(1) != "extern"):
        return False
    return bool(QUALIFIERS.search(head)) or (bool(CONSTRUCTOR.search(head)) and
                                              head.rstrip()[-1:] in (")", "}"))


def long_functions(path):
    """(line, name, length) for every function of the file over the limit."""
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        code = blanked(f.read())
    found = []
    # Each open brace: its kind, its name (for a class), the line where its head starts.
    stack = []
    head_start = 0  # where the text of the declaration being read begins
    for i, c in enumerate(code):
        inside = stack[-1][0] if stack else "namespace"
        if c == ";" and inside in ("namespace", "class"):
            head_start = i + 1
        elif c == "{":
            if inside in ("function", "other", "initializer"):
                stack.append(("other", "", 0))
                continue
            head = code[head_start:i]
            head = ACCESS.sub(lambda m: " " * len(m.group(0)), head)
            start = head_start + len(head) - len(head.lstrip())
            head = head.strip()
            keyword = TYPE_KEYWORD.match(head)
            if opens_function(head):
                scope = "".join(name + "::" for kind, name, _ in stack if kind == "class" and name)
                stack.append(("function", scope + function_name(head), start))
            elif keyword and keyword.group(1) in ("class", "struct", "union"):
                words = re.findall(r"\w+", head[keyword.end():].split(":")[0])
                words = [w for w in words if w not in ("final", "alignas")]
                stack.append(("class", words[0] if words else "", start))
                head_start = i + 1
            elif keyword and keyword.group(1) in ("namespace", "extern"):
                stack.append(("namespace", "", start))
                head_start = i + 1
            else:
                # An initializer or an enumeration: part of the declaration it stands in.
                stack.append(("initializer", "", start))
        elif c == "}" and stack:
            kind, name, start = stack.pop()
            if kind == "function":
                first = code.count("\n", 0, start) + 1
                last = code.count("\n", 0, i) + 1
                if last - first + 1 > LIMIT:
                    found.append((first, name, last - first + 1))
            if kind != "initializer" and kind != "other":
                head_start = i + 1
    return found


def production_files(root):
    for folder in FOLDERS:
        for directory, subdirectories, files in os.walk(os.path.join(root, folder)):
            subdirectories[:] = sorted(d for d in subdirectories
                                       if not d.startswith(".") and d != "node_modules")
            for name in sorted(files):
                if not name.endswith(SUFFIXES) or name.endswith("_test.cpp"):
                    continue
                if re.search(r"_testing\.\w+$", name):
                    continue
                yield os.path.join(directory, name)


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    paths = sys.argv[1:] or list(production_files(root))
    status = 0
    for path in paths:
        shown = os.path.relpath(path, root) if not sys.argv[1:] else path
        for line, name, length in long_functions(path):
            print(f"{shown}:{line}: {name} is {length} lines, more than {LIMIT}")
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
