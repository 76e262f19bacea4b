#!/usr/bin/env python3
"""Reads an application manifest (the XML that wrestool takes out of an .exe) on standard input
and prints, one per line, what Windows reads from it: dpiAware, dpiAwareness,
requestedExecutionLevel, the versions of Common Controls it depends on, and the supportedOS
ids. XML comments are not read, so a comment naming something does not count."""
import sys
import xml.etree.ElementTree as ElementTree


def local(tag):
    return tag.rsplit('}', 1)[-1]


def main():
    root = ElementTree.fromstring(sys.stdin.buffer.read())
    found = {'dpiAware': [], 'dpiAwareness': [], 'requestedExecutionLevel': [],
             'commonControls': [], 'supportedOS': []}
    for element in root.iter():
        name = local(element.tag)
        if name in ('dpiAware', 'dpiAwareness'):
            found[name].append((element.text or '').strip())
        elif name == 'requestedExecutionLevel':
            found[name].append(element.get('level', ''))
        elif name == 'supportedOS':
            found[name].append(element.get('Id', '').lower())
        elif (name == 'assemblyIdentity'
              and element.get('name') == 'Microsoft.Windows.Common-Controls'):
            found['commonControls'].append(
                element.get('version', '') + ' ' + element.get('publicKeyToken', ''))
    for key, values in found.items():
        print(key + '=' + ','.join(values))


main()
