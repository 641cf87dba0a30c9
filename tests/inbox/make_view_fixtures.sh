#!/bin/sh
# The business terms that the official KoSIT visualization reads from each
# received test invoice (../shared/einvoice/view, about a second per file),
# kept as fixtures for inbox_receive_test.cpp. Run again when the invoices or
# the visualization change.
set -e
here=$(cd "$(dirname "$0")" && pwd)
einvoice=${ORV_EINVOICE_DIR:-$here/../../../shared/einvoice}
for f in "$einvoice"/incoming/*.xml; do
  "$einvoice/view" "$f" > "$here/fixtures/view/$(basename "$f" .xml).bt"
done
