#!/usr/bin/env python3
"""Counts what a window-side class declares, from clang's AST of its header, and the free
functions in src/ that take the main window.

usage: window-counts.py BUILD_DIR [CLASS=HEADER ...]
BUILD_DIR needs compile_commands.json (configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON).
Without CLASS=HEADER pairs it counts PictavoBaseFrame=src/frame/PictavoBaseFrame.h.
A member function is every method, constructor and destructor the class itself declares
(implicit ones not counted); const is a method whose type ends in "const"; data members are
the class's own fields and static data members, by access.
"""
import collections, json, os, re, shlex, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
build = os.path.abspath(sys.argv[1])
pairs = [a.split("=", 1) for a in sys.argv[2:]] or [["PictavoBaseFrame", "src/frame/PictavoBaseFrame.h"]]
db = json.load(open(os.path.join(build, "compile_commands.json")))
gui = next(e for e in db if "/src/frame/" in e["file"])

def flags(entry):
    out, skip = [], False
    for a in shlex.split(entry["command"])[1:]:
        if skip: skip = False; continue
        if a in ("-o", "-c"): skip = True; continue
        if a.startswith(("-W", "-O")) or a == "-g" or a == entry["file"]: continue
        out.append(a)
    return out

def count_class(cls, header):
    cmd = ["clang++", "-fsyntax-only", "-Wno-everything", *flags(gui), "-x", "c++-header",
           "-Xclang", "-ast-dump=json", "-Xclang", f"-ast-dump-filter={cls}", os.path.join(root, header)]
    text = subprocess.run(cmd, cwd=build, capture_output=True, text=True).stdout
    dec, i, record = json.JSONDecoder(), 0, None
    while i < len(text):
        while i < len(text) and text[i].isspace(): i += 1
        if i >= len(text): break
        node, i = dec.raw_decode(text, i)
        if node.get("kind") == "CXXRecordDecl" and node.get("name") == cls and node.get("completeDefinition"):
            record = node
    if record is None: sys.exit(f"{cls} not found in {header}")
    access = "public" if record.get("tagUsed") == "struct" else "private"
    methods, const, data = 0, 0, collections.Counter()
    for n in record.get("inner", []):
        kind = n.get("kind")
        if kind == "AccessSpecDecl": access = n["access"]; continue
        if n.get("isImplicit"): continue
        if kind in ("CXXMethodDecl", "CXXConstructorDecl", "CXXDestructorDecl"):
            methods += 1
            const += bool(re.search(r"\)\s*const\b", n["type"]["qualType"]))
        elif kind in ("FieldDecl", "VarDecl"):
            data[access] += 1
    return f"{cls}: {methods} member functions ({const} const); data members: " + \
        ", ".join(f"{data[a]} {a}" for a in ("public", "protected", "private"))

for cls, header in pairs: print(count_class(cls, header))

files = sorted(os.path.relpath(os.path.join(dp, f), root) for dp, _, fs in os.walk(os.path.join(root, "src"))
               for f in fs if f.endswith(".cpp") and "PictavoBaseFrame::" in open(os.path.join(dp, f)).read())
print(f"files defining PictavoBaseFrame members: {len(files)}")

takesFrame = ('hasAnyParameter(hasType(qualType(anyOf(references(qualType(hasDeclaration(cxxRecordDecl(hasName("::PictavoBaseFrame"))))), '
              'pointsTo(qualType(hasDeclaration(cxxRecordDecl(hasName("::PictavoBaseFrame")))))))))')
# Free functions, and constructors of other classes (helpers that keep the window to reach it).
query = ('set output diag\n'
         f'match functionDecl(isDefinition(), isExpansionInMainFile(), unless(cxxMethodDecl()), {takesFrame})\n'
         f'match cxxConstructorDecl(isDefinition(), isExpansionInMainFile(), unless(ofClass(hasName("::PictavoBaseFrame"))), {takesFrame})\n')
qfile = os.path.join(build, "frame-takers.query")
open(qfile, "w").write(query)
sources = sorted({e["file"] for e in db if "/src/" in e["file"] and os.path.exists(e["file"])
                  and "PictavoBaseFrame" in open(e["file"], errors="replace").read()})
def run(src):
    out = subprocess.run(["clang-query", "-p", build, "-f", qfile, src], capture_output=True, text=True).stdout
    return [l.split(": note")[0] for l in out.splitlines() if '"root" binds here' in l]
with ThreadPoolExecutor(min(3, os.cpu_count() or 1)) as pool:
    found = sorted({hit for hits in pool.map(run, sources) for hit in hits})
print(f"free functions and helper constructors taking PictavoBaseFrame: {len(found)}")
for hit in found: print("  " + os.path.relpath(hit, root))
