var
  gDoBase, gDoAporte, gDoTotalBase, gDoTotalAporte: Double;

procedure MasterData1OnBeforePrint(Sender: TfrxComponent);
begin
  gDoBase := gDoBase + <QryRepor1."BAS_LIQU">;
  gDoAporte := gDoAporte + <QryRepor1."VAL_LIQU">;
end;

procedure GroupFooter1OnAfterPrint(Sender: TfrxComponent);
begin
  gDoTotalBase := gDoTotalBase + gDoBase;
  gDoTotalAporte := gDoTotalAporte + gDoAporte;
  gDoBase := 0;
  gDoAporte := 0;
end;

begin
  gDoBase := 0;
  gDoAporte := 0;
  gDoTotalBase := 0;
  gDoTotalAporte := 0;
end.
