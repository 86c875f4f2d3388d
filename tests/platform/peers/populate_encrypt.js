// Writes a password-encrypted workbook with xlsx-populate.
// Usage: XLSX_PASSWORD=<password> [XLSX_B3=<number>] node populate_encrypt.js <file>
// (sheet1!B3 is 1.25 unless XLSX_B3 gives another number).
const path = require("path");
const XlsxPopulate = require(path.join(__dirname, "..", "..", "node_modules", "xlsx-populate"));

async function main() {
  const file = process.argv[2];
  const password = process.env.XLSX_PASSWORD;
  const wb = await XlsxPopulate.fromBlankAsync();
  const ws = wb.sheet(0);
  ws.name("sheet1");
  ws.cell("B3").value(process.env.XLSX_B3 ? Number(process.env.XLSX_B3) : 1.25);
  ws.cell("C3").value("过滤器");
  ws.cell("A10").value(-7);
  wb.addSheet("sheet2").cell("B2").value("第二页");
  await wb.toFileAsync(file, { password });
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
