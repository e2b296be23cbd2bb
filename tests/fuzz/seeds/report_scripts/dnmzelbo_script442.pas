var
  gExTotAporte: Extended;
  gExGTotAporte: Extended;

procedure MasterData1OnBeforePrint(Sender: TfrxComponent);
begin
  gExTotAporte := gExTotAporte + <QryNmPropa."APORTE">;
end;

procedure GroupFooter1OnBeforePrint(Sender: TfrxComponent);
begin
  gExGTotAporte := gExGTotAporte + gExTotAporte;
end;

procedure GroupFooter1OnAfterPrint(Sender: TfrxComponent);
begin
  gExTotAporte := 0;
end;

begin
  gExTotAporte := 0;
  gExGTotAporte := 0;
end.
