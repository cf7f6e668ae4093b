-- movements of this month, no filter
-- expect: query
 select StockChange.id,StateBz,Date_Time,StockChange.G_id,StockChange.Member_Price,Amount_IN,Amount_OUT,Rebate,StockChange.U_Name,StockChange.Bz,M_id, G_Name,G_Sort,G_Unit,(Amount_OUT+Amount_IN)*StockChange.Member_Price as zje from Goods,StockChange where StockChange.G_id=Goods.G_id and left(Date_Time,10)>='2026-12-01' and left(Date_Time,10)<='2026-12-01' 
GO
-- movements with text and sort
-- expect: query
 select StockChange.id,StateBz,Date_Time,StockChange.G_id,StockChange.Member_Price,Amount_IN,Amount_OUT,Rebate,StockChange.U_Name,StockChange.Bz,M_id, G_Name,G_Sort,G_Unit,(Amount_OUT+Amount_IN)*StockChange.Member_Price as zje from Goods,StockChange where StockChange.G_id=Goods.G_id and left(Date_Time,10)>='2026-12-01' and left(Date_Time,10)<='2026-12-01'  and (StockChange.G_id like '%O''Reilly%' or G_Name like '%O''Reilly%' or G_Shorthand like '%O''Reilly%') and G_Sort='图书'
GO
-- movements of two kinds: returns to supplier and sales returns
-- expect: query
 select StockChange.id,StateBz,Date_Time,StockChange.G_id,StockChange.Member_Price,Amount_IN,Amount_OUT,Rebate,StockChange.U_Name,StockChange.Bz,M_id, G_Name,G_Sort,G_Unit,(Amount_OUT+Amount_IN)*StockChange.Member_Price as zje from Goods,StockChange where StockChange.G_id=Goods.G_id and left(Date_Time,10)>='2026-11-01' and left(Date_Time,10)<='2026-11-30'  and State in (1,3)
GO
-- movements of all four kinds ticked one by one, with text and sort
-- expect: query
 select StockChange.id,StateBz,Date_Time,StockChange.G_id,StockChange.Member_Price,Amount_IN,Amount_OUT,Rebate,StockChange.U_Name,StockChange.Bz,M_id, G_Name,G_Sort,G_Unit,(Amount_OUT+Amount_IN)*StockChange.Member_Price as zje from Goods,StockChange where StockChange.G_id=Goods.G_id and left(Date_Time,10)>='2000-01-01' and left(Date_Time,10)<='2026-12-01'  and (StockChange.G_id like '%可乐%' or G_Name like '%可乐%' or G_Shorthand like '%可乐%') and G_Sort='饮料' and State in (0,1,2,3)
GO
